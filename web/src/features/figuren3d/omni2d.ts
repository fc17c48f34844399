// Ziru's 2D sprites for the screens that draw him flat: flight and run frames, the stills, and a preload
// that asks for each path once while the page lives.

const V = "?v=4";
const nummer = (n: number) => String(n).padStart(2, "0");

export const OMNI2D = {
    fliegen: Array.from({ length: 12 }, (_, i) => `/assets/omni2d/fliegen/${nummer(i + 1)}.webp${V}`),
    laufen: Array.from({ length: 8 }, (_, i) => `/assets/omni2d/laufen/${nummer(i + 1)}.webp${V}`),
    steht: `/assets/omni2d/steht.webp${V}`,
    vorne: `/assets/omni2d/vorne.webp${V}`,
    blick: (schritt: string) => `/assets/omni2d/blick/${schritt}.webp${V}`,
};

const angefragt = new Set<string>();

/** Requests every sprite path once; later calls ask for nothing again. */
export function omni2dVorladen(pfade: readonly string[] = [...OMNI2D.fliegen, ...OMNI2D.laufen, OMNI2D.steht, OMNI2D.vorne]): void {
    if (typeof Image === "undefined") return;
    for (const p of pfade) {
        if (angefragt.has(p)) continue;
        angefragt.add(p);
        const bild = new Image();
        bild.src = p;
    }
}
