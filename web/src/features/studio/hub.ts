// Where model files come from: the hub's base address and the two repository accounts the catalogues name.
// The defaults stand here; a stored "modell_hub" setting ({basis?, publisher?, account?}) replaces single
// values, which is how a test points the catalogues at a hub on this machine.
import { getSetting } from "../daten/db";

export interface Hub {
    /** Base address; a file's address is this, "/", the repository and "/resolve/main/" with the file's path. */
    basis: string;
    /** The organisation account of the two Turbo image models. */
    publisher: string;
    /** The private account holding the GGUF text encoders. */
    account: string;
}

export const HUB_STANDARD: Hub = { basis: "https://huggingface.co", publisher: "stabilityai", account: "city96" };

export const HUB_EINSTELLUNG = "modell_hub";

/** The hub with a stored override applied; anything unreadable leaves the defaults. */
export function hubAus(gespeichert: string | null): Hub {
    if (!gespeichert) return HUB_STANDARD;
    try {
        const o = JSON.parse(gespeichert) as Record<string, unknown>;
        const text = (v: unknown, d: string) => (typeof v === "string" && v.trim() ? v.trim().replace(/\/+$/, "") : d);
        return { basis: text(o.basis, HUB_STANDARD.basis), publisher: text(o.publisher, HUB_STANDARD.publisher), account: text(o.account, HUB_STANDARD.account) };
    } catch {
        return HUB_STANDARD;
    }
}

export async function hubLaden(): Promise<Hub> {
    return hubAus(await getSetting(HUB_EINSTELLUNG).catch(() => null));
}

/** A path of the catalogue tables ("{publisher}/…", "{account}/…" or a plain repository path) as an address. */
export function hubAdresse(hub: Hub, pfad: string): string {
    return `${hub.basis}/${pfad.replace("{publisher}", hub.publisher).replace("{account}", hub.account)}`;
}
