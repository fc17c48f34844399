// The companion window's opacity in percent, kept on this machine.
import { LOKAL } from "./keys";
import { lokalSchreiben, lokalZahl } from "./lokal";

export const DECKKRAFT_MIN = 30;
export const DECKKRAFT_MAX = 100;
export const DECKKRAFT_STANDARD = 90;

export function miniDeckkraft(): number {
    return lokalZahl(LOKAL.miniDeckkraft, DECKKRAFT_MIN, DECKKRAFT_MAX, DECKKRAFT_STANDARD);
}

export function setzeMiniDeckkraft(prozent: number): number {
    const wert = Math.min(DECKKRAFT_MAX, Math.max(DECKKRAFT_MIN, Math.round(prozent)));
    lokalSchreiben(LOKAL.miniDeckkraft, String(wert));
    return wert;
}
