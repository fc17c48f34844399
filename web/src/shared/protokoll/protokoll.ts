// The developer log: a ring of the last entries in memory and one line per entry in the application's log
// file, both only while the user has switched logging on.
import { invoke, rohTextZiel } from "../../bridge";
import { LOKAL } from "../keys";
import { lokalLesen, lokalSchreiben } from "../lokal";

export type Ebene = "modell" | "gedaechtnis" | "geste" | "bild" | "web" | "system" | "fehler";

export const EBENEN: readonly { ebene: Ebene; farbe: string }[] = [
    { ebene: "modell", farbe: "#7fc4ff" },
    { ebene: "gedaechtnis", farbe: "#c9a0ff" },
    { ebene: "geste", farbe: "#ffd27a" },
    { ebene: "bild", farbe: "#80f2b3" },
    { ebene: "web", farbe: "#6fe0ff" },
    { ebene: "system", farbe: "#8fa5c8" },
    { ebene: "fehler", farbe: "#ff8a80" },
];

export interface Eintrag {
    id: number;
    zeit: number;
    ebene: Ebene;
    text: string;
    detail?: string;
}

export const RING_GROESSE = 600;
const DETAIL_IN_DATEI = 600;

let ring: Eintrag[] = [];
let naechsteId = 1;
let pausiert = false;
const hoerer = new Set<() => void>();

function melden(): void {
    for (const h of hoerer) h();
}

export function protokollAn(): boolean {
    return lokalLesen(LOKAL.protokoll) === "1";
}

const zwei = (n: number) => String(n).padStart(2, "0");

/** Local time of day to the second, German style. */
export function uhrzeit(zeit: number): string {
    const d = new Date(zeit);
    return `${zwei(d.getHours())}:${zwei(d.getMinutes())}:${zwei(d.getSeconds())}`;
}

function zeitMitMs(zeit: number): string {
    return `${uhrzeit(zeit)}.${String(((zeit % 1000) + 1000) % 1000).padStart(3, "0")}`;
}

/** The entry as one line of the log file; a long detail is cut. */
export function dateiZeile(e: Eintrag): string {
    const detail = e.detail === undefined ? "" : ` | ${e.detail.slice(0, DETAIL_IN_DATEI)}`;
    return `${zeitMitMs(e.zeit)} [${e.ebene}] ${e.text}${detail}`;
}

/** All entries as text for the clipboard, details whole and indented. */
export function kopierText(eintraege: Eintrag[] = ring): string {
    return eintraege
        .map((e) => {
            const kopf = `${zeitMitMs(e.zeit)} [${e.ebene}] ${e.text}`;
            return e.detail === undefined ? kopf : `${kopf}\n    ${e.detail.split("\n").join("\n    ")}`;
        })
        .join("\n");
}

export function protokoll(ebene: Ebene, text: string, detail?: string): void {
    if (pausiert || !protokollAn()) return;
    const eintrag: Eintrag = { id: naechsteId++, zeit: Date.now(), ebene, text };
    if (detail !== undefined) eintrag.detail = detail;
    ring = [...ring, eintrag].slice(-RING_GROESSE);
    melden();
    invoke("protokoll_schreiben", { zeile: dateiZeile(eintrag) }).catch(() => {});
}

// A native failure that the page shows in its own words keeps the native words here.
rohTextZiel((roh) => protokoll("fehler", "Native Meldung", roh));

export function setzeProtokoll(an: boolean): void {
    lokalSchreiben(LOKAL.protokoll, an ? "1" : "0");
    if (an) protokoll("system", "Protokoll an");
    melden();
}

export function setzePause(pause: boolean): void {
    pausiert = pause;
    melden();
}

export function istPausiert(): boolean {
    return pausiert;
}

export function leeren(): void {
    ring = [];
    melden();
}

export function eintraege(): Eintrag[] {
    return ring;
}

export function abonniere(h: () => void): () => void {
    hoerer.add(h);
    return () => hoerer.delete(h);
}

/** A stopwatch on the monotonic clock: seconds since it was made. */
export function stoppuhr(): () => number {
    const start = performance.now();
    return () => (performance.now() - start) / 1000;
}

/** Logs uncaught errors and unhandled promise rejections of the page. */
export function installiereFehlerHoerer(ziel: Pick<Window, "addEventListener"> = window): void {
    ziel.addEventListener("error", (ev) => {
        const e = ev as ErrorEvent;
        const err = e.error as { stack?: string } | undefined;
        protokoll("fehler", `Fehler: ${e.message}`, err?.stack);
    });
    ziel.addEventListener("unhandledrejection", (ev) => {
        const grund = (ev as PromiseRejectionEvent).reason as unknown;
        const g = grund as { message?: unknown; stack?: unknown } | null;
        const text = g && typeof g === "object" && typeof g.message === "string" ? g.message : String(grund);
        protokoll("fehler", `Nicht abgefangen: ${text}`, g && typeof g.stack === "string" ? g.stack : undefined);
    });
}

/** Back to a fresh page load (tests). */
export function protokollZuruecksetzen(): void {
    ring = [];
    naechsteId = 1;
    pausiert = false;
}
