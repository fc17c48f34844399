// Pictures the 2D games draw: the figures' animation frames and poses, loaded once and drawn when ready.
import { frameUrl, motion } from "../figur/bewegungen";

const ablage = new Map<string, HTMLImageElement>();

/** The loaded picture, or null while it loads (or when it failed). */
export function bild(url: string): HTMLImageElement | null {
    let b = ablage.get(url);
    if (!b) {
        b = new Image();
        b.decoding = "async";
        b.src = url;
        ablage.set(url, b);
    }
    return b.complete && b.naturalWidth > 0 ? b : null;
}

/** The frame of a figure's motion at time t (seconds), looping; falls back to its standing pose. */
export function figurBild(figur: string, bewegung: string | null, t: number): HTMLImageElement | null {
    const b = bewegung ? motion(figur, bewegung) : null;
    if (!b || !bewegung) return bild(`/assets/poses/${figur}/steht.png`);
    const n = (Math.floor((t * 1000) / b.msGross) % b.bilder) + 1;
    return bild(frameUrl(figur, bewegung, n)) ?? bild(frameUrl(figur, bewegung, 1)) ?? bild(`/assets/poses/${figur}/steht.png`);
}

export const posenBild = (figur: string, pose: string) => bild(`/assets/poses/${figur}/${pose}.png`);

/** Starts loading a motion's frames so the first play does not flicker. */
export function vorladen(figur: string, bewegungen: readonly string[]): void {
    for (const name of bewegungen) {
        const b = motion(figur, name);
        for (let n = 1; n <= (b?.bilder ?? 0); n++) bild(frameUrl(figur, name, n));
    }
}
