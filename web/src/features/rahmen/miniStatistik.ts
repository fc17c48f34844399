// The companion's counters: pixels walked, catches, pirouettes and seconds in the air, in total and for today.
// They live only in the settings store; every addition reads and writes them.
import { EINSTELLUNG } from "../../shared/keys";
import { getSetting, setSetting } from "../daten/db";

export interface MiniStatistik {
    pixel: number;
    faenge: number;
    pirouetten: number;
    flug: number;
    pixelHeute: number;
    faengeHeute: number;
    pirouettenHeute: number;
    flugHeute: number;
}

export interface StatistikSpeicher {
    lesen(key: string): Promise<string | null>;
    schreiben(key: string, value: string): Promise<void>;
}

const einstellungen: StatistikSpeicher = { lesen: getSetting, schreiben: setSetting };

const GESAMT = [
    ["pixel", EINSTELLUNG.miniPixel],
    ["faenge", EINSTELLUNG.miniFaenge],
    ["pirouetten", EINSTELLUNG.miniPirouetten],
    ["flug", EINSTELLUNG.miniFlug],
] as const;

const HEUTE = [
    ["pixelHeute", EINSTELLUNG.miniPixelHeute],
    ["faengeHeute", EINSTELLUNG.miniFaengeHeute],
    ["pirouettenHeute", EINSTELLUNG.miniPirouettenHeute],
    ["flugHeute", EINSTELLUNG.miniFlugHeute],
] as const;

/** The local date as year-month-day. */
export function heutigerTag(jetzt: Date = new Date()): string {
    const zwei = (n: number) => String(n).padStart(2, "0");
    return `${jetzt.getFullYear()}-${zwei(jetzt.getMonth() + 1)}-${zwei(jetzt.getDate())}`;
}

async function zahl(speicher: StatistikSpeicher, key: string): Promise<number> {
    try {
        const n = Number(await speicher.lesen(key));
        return Number.isFinite(n) && n > 0 ? n : 0;
    } catch {
        return 0;
    }
}

async function tag(speicher: StatistikSpeicher): Promise<string | null> {
    try {
        return await speicher.lesen(EINSTELLUNG.miniTag);
    } catch {
        return null;
    }
}

/** Today's counters read as 0 unless the stored day is today; missing values read as 0. */
export async function leseStatistik(speicher: StatistikSpeicher = einstellungen, jetzt: Date = new Date()): Promise<MiniStatistik> {
    const heute = (await tag(speicher)) === heutigerTag(jetzt);
    const s = {} as MiniStatistik;
    for (const [feld, key] of GESAMT) s[feld] = await zahl(speicher, key);
    for (const [feld, key] of HEUTE) s[feld] = heute ? await zahl(speicher, key) : 0;
    return s;
}

async function addieren(
    speicher: StatistikSpeicher,
    jetzt: Date,
    plus: { pixel: number; faenge: number; pirouetten: number; flug: number },
): Promise<void> {
    const alt = await leseStatistik(speicher, jetzt);
    for (const [feld, key] of GESAMT) await speicher.schreiben(key, String(alt[feld] + plus[feld]));
    await speicher.schreiben(EINSTELLUNG.miniTag, heutigerTag(jetzt));
    for (const [feld, key] of HEUTE) {
        const basis = feld.slice(0, -"Heute".length) as keyof typeof plus;
        await speicher.schreiben(key, String(alt[feld] + plus[basis]));
    }
}

// Additions of the desktop companion and the world companion run one after another, so two reports close
// together both count.
let kette: Promise<void> = Promise.resolve();

/** Adds to the totals and to today's counters (today's start afresh on a new day). */
export function addiereStatistik(
    pixel: number,
    faenge: number,
    pirouetten = 0,
    flug = 0,
    speicher: StatistikSpeicher = einstellungen,
    jetzt: () => Date = () => new Date(),
): Promise<void> {
    const plus = {
        pixel: Math.max(0, Math.round(pixel || 0)),
        faenge: Math.max(0, Math.round(faenge || 0)),
        pirouetten: Math.max(0, Math.round(pirouetten || 0)),
        flug: Math.max(0, Math.round(flug || 0)),
    };
    const lauf = kette.then(() => addieren(speicher, jetzt(), plus));
    kette = lauf.catch(() => undefined);
    return lauf;
}

/** Steps for a number of pixels at the companion's size. */
export function schritte(pixel: number, groesse: number): number {
    return groesse > 0 ? Math.round(pixel / (0.4 * groesse)) : 0;
}

/** Metres on the screen for a number of pixels. */
export function meter(pixel: number): number {
    return (pixel * 0.26) / 1000;
}

/** "{s} s", "{m} min {ss} s" or "{h} h {mm} min". */
export function dauerText(sekunden: number): string {
    const s = Math.max(0, Math.round(sekunden || 0));
    const zwei = (n: number) => String(n).padStart(2, "0");
    if (s < 60) return `${s} s`;
    if (s < 3600) return `${Math.floor(s / 60)} min ${zwei(s % 60)} s`;
    return `${Math.floor(s / 3600)} h ${zwei(Math.floor((s % 3600) / 60))} min`;
}

/** Metres with at most one decimal in the interface language. */
export function meterText(pixel: number, sprache: string): string {
    return new Intl.NumberFormat(sprache, { maximumFractionDigits: 1 }).format(meter(pixel));
}
