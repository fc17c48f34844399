// The machine's memory in whole GiB, asked once per page; 0 while it cannot be read.
import { invoke } from "../../bridge";
import { recommendedBrainFor, type KatalogEintrag } from "./katalog";

const GIB = 1024 ** 3;
let bekannt = 0;

export async function ramGiB(): Promise<number> {
    if (bekannt > 0) return bekannt;
    try {
        const info = await invoke("system_info");
        bekannt = Math.round(info.ram_bytes / GIB);
    } catch {
        return 0;
    }
    return bekannt;
}

/** The brain for this machine. */
export async function recommendedBrain(): Promise<KatalogEintrag> {
    return recommendedBrainFor(await ramGiB());
}

/** Forgets the cached value (tests). */
export function ramVergessen(): void {
    bekannt = 0;
}
