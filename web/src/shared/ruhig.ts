// The calm light flag: "1" calm, "0" not calm; without a readable value the system's wish for reduced motion
// decides. Games and 3D scenes read it when they start; a start screen may pass changes on while they run.
import { LOKAL } from "./keys";
import { lokalLesen, lokalSchreiben } from "./lokal";

export const wenigerBewegungGewuenscht = (): boolean => globalThis.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

export function ruhigGespeichert(wert: string | null, wenigerBewegung: boolean): boolean {
    if (wert === "1") return true;
    if (wert === "0") return false;
    return wenigerBewegung;
}

export function lichtRuhig(): boolean {
    return ruhigGespeichert(lokalLesen(LOKAL.spieleRuhig), wenigerBewegungGewuenscht());
}

export function lichtRuhigMerken(ruhig: boolean): void {
    lokalSchreiben(LOKAL.spieleRuhig, ruhig ? "1" : "0");
}
