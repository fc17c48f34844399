// The sky's look by the hour (keyframes blended with smoothstep), the times of day the clock button offers and
// the weather made up from the date. Pure numbers; the sky piece draws them.

export type Tageszeit = "auto" | "morgen" | "mittag" | "abend" | "nacht";
export type Wetter = "klar" | "wolkig" | "bedeckt";

export const TAGESZEITEN: readonly Tageszeit[] = ["auto", "morgen", "mittag", "abend", "nacht"];
export const TAGESZEIT_TEXT: Readonly<Record<Tageszeit, string>> = {
    auto: "nach der Uhr",
    morgen: "Morgen",
    mittag: "Mittag",
    abend: "Abend",
    nacht: "Nacht",
};
const FESTE_STUNDE: Readonly<Record<Exclude<Tageszeit, "auto">, number>> = { morgen: 6.8, mittag: 13, abend: 19.3, nacht: 23.5 };

export type Rgb = readonly [number, number, number];

export interface HimmelWerte {
    oben: Rgb;
    mitte: Rgb;
    unten: Rgb;
    sonne: number;
    sonnenFarbe: Rgb;
    himmelLicht: number;
    bodenLicht: Rgb;
    sterne: number;
    wolken: Rgb;
    wolkenAlpha: number;
}

const rgb = (hex: string): Rgb => {
    const n = parseInt(hex.slice(1), 16);
    return [((n >> 16) & 255) / 255, ((n >> 8) & 255) / 255, (n & 255) / 255];
};

type Zeile = [number, string, string, string, number, string, number, string, number, string, number];
const ZEILEN: Zeile[] = [
    [0, "#03030C", "#080A22", "#14143A", 0, "#9FB4FF", 0.55, "#2A2A4A", 1, "#2C3066", 0.28],
    [5, "#0A0B2A", "#2A2358", "#5A3A6A", 0.1, "#FFB27A", 0.7, "#4A3A50", 0.7, "#55437A", 0.3],
    [6.6, "#2B3A7A", "#8A5A9A", "#F2A07A", 0.9, "#FFB27A", 1, "#8A6A5A", 0.2, "#FFC8A8", 0.45],
    [9, "#3F6FD0", "#7FA8F0", "#CFE0FF", 2, "#FFF0D8", 1.35, "#6A6A52", 0, "#FFFFFF", 0.5],
    [13, "#3A78E0", "#8FB8FF", "#DBE9FF", 2.6, "#FFFAF0", 1.5, "#6E6A52", 0, "#FFFFFF", 0.55],
    [17, "#3B58B8", "#8F93D8", "#F2C9A8", 2.2, "#FFE0B0", 1.3, "#7A6252", 0.05, "#FFE6D0", 0.5],
    [19.2, "#1B1A52", "#5A3A8A", "#E08A7A", 0.7, "#FF9A6A", 0.95, "#5A4458", 0.45, "#F2A79A", 0.45],
    [21, "#07071F", "#14143A", "#2C2358", 0, "#9FB4FF", 0.6, "#2A2A4A", 0.95, "#3A3A78", 0.32],
    [24, "#03030C", "#080A22", "#14143A", 0, "#9FB4FF", 0.55, "#2A2A4A", 1, "#2C3066", 0.28],
];
const SCHLUESSEL: { stunde: number; w: HimmelWerte }[] = ZEILEN.map((z) => ({
    stunde: z[0],
    w: {
        oben: rgb(z[1]),
        mitte: rgb(z[2]),
        unten: rgb(z[3]),
        sonne: z[4],
        sonnenFarbe: rgb(z[5]),
        himmelLicht: z[6],
        bodenLicht: rgb(z[7]),
        sterne: z[8],
        wolken: rgb(z[9]),
        wolkenAlpha: z[10],
    },
}));

const glatt = (t: number) => t * t * (3 - 2 * t);
const mische = (a: number, b: number, t: number) => a + (b - a) * t;
const mischeRgb = (a: Rgb, b: Rgb, t: number): Rgb => [mische(a[0], b[0], t), mische(a[1], b[1], t), mische(a[2], b[2], t)];

/** The sky at an hour (0 … 24, wrapping). */
export function himmelBei(stunde: number): HimmelWerte {
    const h = ((stunde % 24) + 24) % 24;
    let i = 0;
    while (i < SCHLUESSEL.length - 2 && h >= SCHLUESSEL[i + 1]!.stunde) i++;
    const a = SCHLUESSEL[i]!;
    const b = SCHLUESSEL[i + 1]!;
    const t = glatt(Math.min(1, Math.max(0, (h - a.stunde) / (b.stunde - a.stunde))));
    return {
        oben: mischeRgb(a.w.oben, b.w.oben, t),
        mitte: mischeRgb(a.w.mitte, b.w.mitte, t),
        unten: mischeRgb(a.w.unten, b.w.unten, t),
        sonne: mische(a.w.sonne, b.w.sonne, t),
        sonnenFarbe: mischeRgb(a.w.sonnenFarbe, b.w.sonnenFarbe, t),
        himmelLicht: mische(a.w.himmelLicht, b.w.himmelLicht, t),
        bodenLicht: mischeRgb(a.w.bodenLicht, b.w.bodenLicht, t),
        sterne: mische(a.w.sterne, b.w.sterne, t),
        wolken: mischeRgb(a.w.wolken, b.w.wolken, t),
        wolkenAlpha: mische(a.w.wolkenAlpha, b.w.wolkenAlpha, t),
    };
}

/** The hour a time of day stands for; "auto" reads the local clock. */
export function stundeFuer(modus: Tageszeit, jetzt: Date = new Date()): number {
    return modus === "auto" ? jetzt.getHours() + jetzt.getMinutes() / 60 : FESTE_STUNDE[modus];
}

export const naechsteTageszeit = (modus: Tageszeit): Tageszeit => TAGESZEITEN[(TAGESZEITEN.indexOf(modus) + 1) % TAGESZEITEN.length]!;

/** Cloudiness 0.35 … 1 from the day since 1970 (UTC): it changes once a day, at UTC midnight. */
export function bewoelkung(ms: number): number {
    const tag = Math.floor(ms / 86_400_000);
    const d = (Math.imul(tag, 2654435761) >>> 0) / 2 ** 32;
    return 0.35 + 0.65 * d;
}

export function wetterWort(c: number): Wetter {
    return c > 0.85 ? "bedeckt" : c > 0.55 ? "wolkig" : "klar";
}

/** The hemisphere light's sky colour from the gradient's top. */
export const himmelLichtFarbe = (oben: Rgb): Rgb => [Math.min(1, 0.7 + 0.5 * oben[0]), Math.min(1, 0.75 + 0.5 * oben[1]), Math.min(1, 0.85 + 0.4 * oben[2])];

/** The day angle: sunrise at 6, noon at π/2. */
export const tagesWinkel = (stunde: number) => ((stunde - 6) / 12) * Math.PI;
