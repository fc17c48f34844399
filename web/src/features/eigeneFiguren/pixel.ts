// The picture steps of an own figure on plain RGBA pixels: cutting the background away from the border,
// finding the figure's bounds, splitting a sheet into single figures and the sizes of a pose picture.
// Everything works on flat typed arrays with queues (no recursion), so a large photo cannot blow the stack.

/** RGBA pixels, 8 bits per channel, row by row; ImageData fits this shape. */
export interface Pixel {
    width: number;
    height: number;
    data: Uint8ClampedArray<ArrayBuffer>;
}

export interface Rechteck {
    x: number;
    y: number;
    w: number;
    h: number;
}

export const BILD_HOEHE = 1024;
const FIGUR_ANTEIL = 0.956;
const FUSS_RAND = Math.round(BILD_HOEHE * 0.024);
const MIN_BREITE = Math.round(BILD_HOEHE * 0.75);
const SEITEN_RAUM = Math.round(BILD_HOEHE * 0.04);
/** Longest side a picture keeps before the pixel steps; a larger one is scaled down first. */
export const MAX_SEITE = 2048;

export const KEINE_FIGUR = "Auf dem Bild ist keine Figur zu erkennen";

/** Rounds halves up. */
const runden = (x: number) => Math.floor(x + 0.5);

export function kopie(p: Pixel): Pixel {
    return { width: p.width, height: p.height, data: new Uint8ClampedArray(p.data) };
}

export function leeresBild(width: number, height: number): Pixel {
    return { width, height, data: new Uint8ClampedArray(width * height * 4) };
}

/** The size a picture is scaled to before the pixel steps: unchanged up to `MAX_SEITE` on its longer side. */
export function begrenzteGroesse(width: number, height: number): { width: number; height: number } {
    const laengste = Math.max(width, height);
    if (laengste <= MAX_SEITE) return { width, height };
    const f = MAX_SEITE / laengste;
    return { width: Math.max(1, Math.round(width * f)), height: Math.max(1, Math.round(height * f)) };
}

/** The border pixels' indices: the top and bottom row column by column, then the left and right column. */
function randPixel(w: number, h: number): Int32Array {
    const liste = new Int32Array(2 * w + 2 * h);
    let n = 0;
    for (let x = 0; x < w; x++) {
        liste[n++] = x;
        liste[n++] = (h - 1) * w + x;
    }
    for (let y = 0; y < h; y++) {
        liste[n++] = y * w;
        liste[n++] = y * w + w - 1;
    }
    return liste;
}

/** The flood fill's distance limit from the border's distances: 1.6 × the 90 % value + 6, within 10 … 40. */
export function schwelle(randAbstaende: ArrayLike<number>): number {
    const sortiert = Float64Array.from(randAbstaende).sort();
    const q = sortiert[Math.floor(0.9 * sortiert.length)] ?? 0;
    return Math.min(40, Math.max(10, 1.6 * q + 6));
}

/** A copy with the background that reaches the border made transparent and the figure's edge softened. */
export function hintergrundEntfernen(quelle: Pixel): Pixel {
    const p = kopie(quelle);
    const { width: w, height: h, data: d } = p;
    if (w === 0 || h === 0) return p;
    const rand = randPixel(w, h);
    const n = rand.length;
    let durchsichtig = 0;
    for (let i = 0; i < n; i++) if (d[rand[i]! * 4 + 3]! < 16) durchsichtig++;
    if (durchsichtig > n / 2) return p;

    const hinter = [0, 1, 2].map((k) => {
        const werte = new Uint8Array(n);
        for (let i = 0; i < n; i++) werte[i] = d[rand[i]! * 4 + k]!;
        werte.sort();
        return werte[Math.floor(n / 2)]!;
    }) as [number, number, number];
    const abstand = new Float32Array(w * h);
    for (let i = 0; i < w * h; i++) {
        const r = d[i * 4]! - hinter[0];
        const g = d[i * 4 + 1]! - hinter[1];
        const b = d[i * 4 + 2]! - hinter[2];
        abstand[i] = Math.sqrt(r * r + g * g + b * b);
    }
    const randAbstand = new Float32Array(n);
    for (let i = 0; i < n; i++) randAbstand[i] = abstand[rand[i]!]!;
    const m = schwelle(randAbstand);

    const markiert = new Uint8Array(w * h);
    const schlange = new Int32Array(w * h);
    let ende = 0;
    const nehmen = (i: number) => {
        if (markiert[i] || abstand[i]! >= m) return;
        markiert[i] = 1;
        schlange[ende++] = i;
    };
    for (let i = 0; i < n; i++) nehmen(rand[i]!);
    for (let kopf = 0; kopf < ende; kopf++) {
        const i = schlange[kopf]!;
        const x = i % w;
        if (x > 0) nehmen(i - 1);
        if (x < w - 1) nehmen(i + 1);
        if (i >= w) nehmen(i - w);
        if (i + w < w * h) nehmen(i + w);
    }

    for (let i = 0; i < w * h; i++) {
        if (markiert[i]) {
            d[i * 4 + 3] = 0;
            continue;
        }
        const x = i % w;
        const amRand = (x > 0 && markiert[i - 1]) || (x < w - 1 && markiert[i + 1]) || (i >= w && markiert[i - w]) || (i + w < w * h && markiert[i + w]);
        if (!amRand) continue;
        const e = Math.min(1, Math.max(0, (abstand[i]! - m) / m));
        d[i * 4 + 3] = runden(d[i * 4 + 3]! * (0.35 + 0.65 * e));
    }
    return p;
}

/** The smallest rectangle holding every pixel whose alpha is above `grenze`; null when there is none. */
export function alphaGrenzen(p: Pixel, grenze = 12): Rechteck | null {
    let x0 = p.width;
    let y0 = p.height;
    let x1 = -1;
    let y1 = -1;
    for (let y = 0; y < p.height; y++) {
        for (let x = 0; x < p.width; x++) {
            if (p.data[(y * p.width + x) * 4 + 3]! <= grenze) continue;
            if (x < x0) x0 = x;
            if (x > x1) x1 = x;
            if (y < y0) y0 = y;
            if (y > y1) y1 = y;
        }
    }
    return x1 < 0 ? null : { x: x0, y: y0, w: x1 - x0 + 1, h: y1 - y0 + 1 };
}

/** Where a figure of bounds `b` is drawn on a pose picture: 1024 high, its top 20 and its feet 25 px from the edges. */
export function posenMasse(b: Rechteck | null): { breite: number; hoehe: number; x: number; y: number; dw: number; dh: number } {
    if (!b) throw new Error(KEINE_FIGUR);
    const scale = (BILD_HOEHE * FIGUR_ANTEIL) / b.h;
    const dw = runden(b.w * scale);
    const dh = runden(b.h * scale);
    const breite = Math.max(MIN_BREITE, dw + SEITEN_RAUM);
    return { breite, hoehe: BILD_HOEHE, x: runden((breite - dw) / 2), y: BILD_HOEHE - FUSS_RAND - dh, dw, dh };
}

/** Half-size alpha: each pixel the mean of the up to four pixels it covers. */
export function halbeDeckkraft(p: Pixel): { w: number; h: number; alpha: Uint8Array } {
    const w = Math.ceil(p.width / 2);
    const h = Math.ceil(p.height / 2);
    const alpha = new Uint8Array(w * h);
    for (let y = 0; y < h; y++) {
        for (let x = 0; x < w; x++) {
            let summe = 0;
            let zahl = 0;
            for (let dy = 0; dy < 2; dy++) {
                const sy = 2 * y + dy;
                if (sy >= p.height) continue;
                for (let dx = 0; dx < 2; dx++) {
                    const sx = 2 * x + dx;
                    if (sx >= p.width) continue;
                    summe += p.data[(sy * p.width + sx) * 4 + 3]!;
                    zahl++;
                }
            }
            alpha[y * w + x] = runden(summe / zahl);
        }
    }
    return { w, h, alpha };
}

interface Region {
    nr: number;
    x0: number;
    y0: number;
    x1: number;
    y1: number;
    zahl: number;
}

/** 8-connected regions of alpha above 24, numbered from 1 in scanning order; `marke` holds each pixel's number. */
function regionen(w: number, h: number, alpha: Uint8Array): { marke: Int32Array; liste: Region[] } {
    const marke = new Int32Array(w * h);
    const schlange = new Int32Array(w * h);
    const liste: Region[] = [];
    for (let start = 0; start < w * h; start++) {
        if (marke[start] || alpha[start]! <= 24) continue;
        const r: Region = { nr: liste.length + 1, x0: w, y0: h, x1: -1, y1: -1, zahl: 0 };
        liste.push(r);
        let ende = 0;
        marke[start] = r.nr;
        schlange[ende++] = start;
        for (let kopf = 0; kopf < ende; kopf++) {
            const i = schlange[kopf]!;
            const x = i % w;
            const y = (i - x) / w;
            r.zahl++;
            if (x < r.x0) r.x0 = x;
            if (x > r.x1) r.x1 = x;
            if (y < r.y0) r.y0 = y;
            if (y > r.y1) r.y1 = y;
            for (let dy = -1; dy <= 1; dy++) {
                const ny = y + dy;
                if (ny < 0 || ny >= h) continue;
                for (let dx = -1; dx <= 1; dx++) {
                    const nx = x + dx;
                    if (nx < 0 || nx >= w) continue;
                    const j = ny * w + nx;
                    if (marke[j] || alpha[j]! <= 24) continue;
                    marke[j] = r.nr;
                    schlange[ende++] = j;
                }
            }
        }
    }
    return { marke, liste };
}

const mitteX = (r: Region) => (r.x0 + r.x1) / 2;
const mitteY = (r: Region) => (r.y0 + r.y1) / 2;

function abstandZurBox(px: number, py: number, r: Region): number {
    const dx = Math.max(0, r.x0 - px, px - r.x1);
    const dy = Math.max(0, r.y0 - py, py - r.y1);
    return Math.hypot(dx, dy);
}

/** Splits a cut-out picture into at most `anzahl` figures in reading order; empty when nothing is found. */
export function figurenTeilen(p: Pixel, anzahl: number): Pixel[] {
    const { w, h, alpha } = halbeDeckkraft(p);
    const { marke, liste } = regionen(w, h, alpha);
    if (liste.length === 0 || anzahl < 1) return [];

    const groesste = Math.max(...liste.map((r) => r.zahl));
    const behalten = liste
        .filter((r) => r.zahl >= groesste / 4)
        .sort((a, b) => b.zahl - a.zahl || a.nr - b.nr)
        .slice(0, anzahl)
        .map((r) => ({ ...r }));
    const gehoertZu = new Int32Array(liste.length + 1);
    for (const k of behalten) gehoertZu[k.nr] = k.nr;

    const nah = 0.04 * Math.max(w, h);
    for (const r of liste) {
        if (gehoertZu[r.nr] || r.zahl < 20) continue;
        const px = mitteX(r);
        const py = mitteY(r);
        let best: Region | null = null;
        let bestAbstand = Infinity;
        for (const k of behalten) {
            const a = abstandZurBox(px, py, k);
            if (a < bestAbstand) {
                bestAbstand = a;
                best = k;
            }
        }
        if (!best || bestAbstand >= nah) continue;
        gehoertZu[r.nr] = best.nr;
        best.x0 = Math.min(best.x0, r.x0);
        best.y0 = Math.min(best.y0, r.y0);
        best.x1 = Math.max(best.x1, r.x1);
        best.y1 = Math.max(best.y1, r.y1);
    }

    const hoehen = behalten.map((k) => k.y1 - k.y0).sort((a, b) => a - b);
    const g = hoehen[Math.floor(hoehen.length / 2)]!;
    const nachY = [...behalten].sort((a, b) => mitteY(a) - mitteY(b));
    const reihen: Region[][] = [];
    for (const k of nachY) {
        const reihe = reihen[reihen.length - 1];
        if (reihe && Math.abs(mitteY(k) - mitteY(reihe[0]!)) < 0.45 * g) reihe.push(k);
        else reihen.push([k]);
    }
    const ordnung = reihen.flatMap((reihe) => reihe.sort((a, b) => mitteX(a) - mitteX(b)));

    return ordnung.map((k) => {
        const links = Math.max(0, (k.x0 - 4) * 2);
        const oben = Math.max(0, (k.y0 - 4) * 2);
        const breite = Math.min(p.width - links, (k.x1 - k.x0 + 9) * 2);
        const hoehe = Math.min(p.height - oben, (k.y1 - k.y0 + 9) * 2);
        const schnitt = leeresBild(breite, hoehe);
        for (let y = 0; y < hoehe; y++) {
            const hy = Math.min(h - 1, Math.floor((oben + y) / 2));
            for (let x = 0; x < breite; x++) {
                const von = ((oben + y) * p.width + links + x) * 4;
                const nach = (y * breite + x) * 4;
                const hx = Math.min(w - 1, Math.floor((links + x) / 2));
                const nr = marke[hy * w + hx]!;
                if (nr !== 0 && gehoertZu[nr] !== k.nr) continue;
                schnitt.data[nach] = p.data[von]!;
                schnitt.data[nach + 1] = p.data[von + 1]!;
                schnitt.data[nach + 2] = p.data[von + 2]!;
                schnitt.data[nach + 3] = p.data[von + 3]!;
            }
        }
        return schnitt;
    });
}
