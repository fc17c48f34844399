// Small square thumbnails of the navigation's pictures (area covers and world pictures), made one at a time
// so that opening the navigation does not stall the interface, and kept as object URLs while the page lives.
import { convertFileSrc } from "../../bridge";
import type { OrbitNode } from "../../store/types";

export const KANTE = 128;
export const PAUSE_MS = 30;

type Eintrag = { url: string } | "fehlt";
const fertig = new Map<string, Eintrag>();
const schlange: string[] = [];
const hoerer = new Set<() => void>();
let version = 0;
let laeuft = false;

/** The address a node's picture is loaded from: its cover, else its world picture, else none. */
export function bildQuelle(node: OrbitNode): string | null {
    if (typeof node.coverPath === "string" && node.coverPath) return convertFileSrc(node.coverPath);
    if (typeof node.world === "string" && node.world) return `/assets/worlds/${node.world}.png`;
    return null;
}

export interface Maler {
    laden: (quelle: string) => Promise<Blob>;
    /** Decodes, scales to 128 pixels high, crops to the centred square and encodes the thumbnail. */
    verkleinern: (bild: Blob) => Promise<Blob>;
}

async function imBrowserVerkleinern(bild: Blob): Promise<Blob> {
    const bmp = await createImageBitmap(bild);
    const hoehe = KANTE;
    const breite = Math.max(1, Math.round((bmp.width / bmp.height) * hoehe));
    const c = document.createElement("canvas");
    c.width = KANTE;
    c.height = KANTE;
    const g = c.getContext("2d");
    if (!g) throw new Error("kein 2D-Kontext");
    g.drawImage(bmp, (KANTE - breite) / 2, 0, breite, hoehe);
    bmp.close();
    const als = (typ: string, q?: number) => new Promise<Blob | null>((ok) => c.toBlob(ok, typ, q));
    // NB: engines that cannot encode WebP hand back a PNG; that one is kept as it is.
    const blob = (await als("image/webp", 0.86)) ?? (await als("image/png"));
    if (!blob) throw new Error("Vorschaubild konnte nicht kodiert werden");
    return blob;
}

export const maler: Maler = {
    laden: async (quelle) => {
        const r = await fetch(quelle);
        if (!r.ok) throw new Error(`HTTP ${r.status}`);
        return r.blob();
    },
    verkleinern: imBrowserVerkleinern,
};

const melden = () => {
    version++;
    for (const h of hoerer) h();
};

async function abarbeiten(): Promise<void> {
    if (laeuft) return;
    laeuft = true;
    try {
        for (let quelle = schlange.shift(); quelle !== undefined; quelle = schlange.shift()) {
            if (fertig.has(quelle)) continue;
            try {
                const klein = await maler.verkleinern(await maler.laden(quelle));
                fertig.set(quelle, { url: URL.createObjectURL(klein) });
            } catch {
                fertig.set(quelle, "fehlt");
            }
            melden();
            await new Promise((ok) => setTimeout(ok, PAUSE_MS));
        }
    } finally {
        laeuft = false;
    }
}

/** Queues pictures for thumbnails; `vorne` puts the ones needed on screen first. */
export function einreihen(quellen: string[], vorne = false): void {
    const neu = quellen.filter((q) => !fertig.has(q));
    for (const q of neu) {
        const i = schlange.indexOf(q);
        if (i >= 0 && vorne) schlange.splice(i, 1);
        else if (i >= 0) continue;
        if (vorne) schlange.unshift(q);
        else schlange.push(q);
    }
    if (neu.length) void abarbeiten();
}

/** The thumbnail's URL, null while it is still to come, "fehlt" when the picture could not be made. */
export function vorschau(quelle: string): string | null | "fehlt" {
    const e = fertig.get(quelle);
    return e === undefined ? null : e === "fehlt" ? "fehlt" : e.url;
}

export function abonnieren(h: () => void): () => void {
    hoerer.add(h);
    return () => hoerer.delete(h);
}

export const vorschauVersion = (): number => version;

/** Forgets every thumbnail; for tests. */
export function zuruecksetzen(): void {
    fertig.clear();
    schlange.length = 0;
    version = 0;
}
