// Which figures have pictures: the catalogue the asset generator writes into the build, read once. A
// figure drawn later needs only its row there.
import { useSyncExternalStore } from "react";
import { motion } from "./bewegungen";

export interface KatalogFigur {
    bewegungen: string[];
    posen: string[];
}

export interface Katalog {
    figuren: Record<string, KatalogFigur>;
}

export const KATALOG_URL = "/assets/katalog.json";

let katalog: Katalog | null = null;
let laden: Promise<void> | null = null;
const hoerer = new Set<() => void>();

export function katalogSetzen(k: Katalog | null): void {
    katalog = k;
    for (const h of hoerer) h();
}

export function katalogLaden(f: typeof fetch = fetch): Promise<void> {
    laden ??= f(KATALOG_URL)
        .then((r) => (r.ok ? (r.json() as Promise<Katalog>) : Promise.reject(new Error(`HTTP ${r.status}`))))
        .then((k) => katalogSetzen(k))
        .catch((e: unknown) => {
            console.error("Figurenkatalog nicht lesbar:", e);
            katalogSetzen({ figuren: {} });
        });
    return laden;
}

const eintrag = (figur: string) => (katalog && Object.hasOwn(katalog.figuren, figur) ? katalog.figuren[figur] : undefined);

/** Whether the frames a motion plays are drawn (a motion may play another motion's folder). */
export const hatBewegungsBilder = (figur: string, name: string) =>
    eintrag(figur)?.bewegungen.includes(motion(figur, name)?.ordner ?? name) ?? false;
export const hatPosenBild = (figur: string, pose: string) => eintrag(figur)?.posen.includes(pose) ?? false;

/** The catalogue once it has been read, else null; re-renders when it arrives. */
export function useKatalog(): Katalog | null {
    return useSyncExternalStore(
        (h) => {
            hoerer.add(h);
            void katalogLaden();
            return () => hoerer.delete(h);
        },
        () => katalog,
    );
}
