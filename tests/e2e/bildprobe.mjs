// The rig for canvas and WebGL views: a browser context that gives still frames (small viewport, reduced
// motion, Berlin time, Playwright's clock to pin time and step frames), and pixel probes on screenshots that
// print what they saw, so a failing case says what was on the screen.
import { inflateSync } from "node:zlib";

export const ZEIT_ZONE = "Europe/Berlin";
export const FESTE_ZEIT = new Date("2026-05-04T10:00:00+02:00");

/**
 * A context for still frames. `reducedMotion` "reduce" unless told otherwise; the clock is installed at
 * `zeit` and runs only when the case steps it (`schritt`), unless `uhrLaeuft`.
 */
export async function standbildKontext(browser, { viewport = { width: 800, height: 500 }, reducedMotion = "reduce", zeit = FESTE_ZEIT, uhrLaeuft = false } = {}) {
    const context = await browser.newContext({ viewport, reducedMotion, timezoneId: ZEIT_ZONE, locale: "de-DE", deviceScaleFactor: 1 });
    await context.clock.install({ time: zeit });
    if (!uhrLaeuft) await context.clock.pauseAt(zeit);
    return context;
}

/** Moves the page's clock on by `ms`, firing the timers and animation frames on the way. */
export const schritt = (page, ms) => page.clock.runFor(ms);

// --- PNG decoding (8-bit greyscale, RGB or RGBA, not interlaced: what Chromium's screenshots are) ---------

const KANAELE = { 0: 1, 2: 3, 4: 2, 6: 4 };

/** The pixels of a PNG as { breite, hoehe, rgba } (RGBA, 8 bits each). */
export function pngLesen(buffer) {
    const daten = [];
    let breite = 0;
    let hoehe = 0;
    let farbTyp = 0;
    for (let p = 8; p < buffer.length; ) {
        const laenge = buffer.readUInt32BE(p);
        const typ = buffer.toString("latin1", p + 4, p + 8);
        const inhalt = buffer.subarray(p + 8, p + 8 + laenge);
        if (typ === "IHDR") {
            breite = inhalt.readUInt32BE(0);
            hoehe = inhalt.readUInt32BE(4);
            if (inhalt[8] !== 8 || inhalt[12] !== 0) throw new Error("only 8-bit non-interlaced PNGs are read here");
            farbTyp = inhalt[9];
        } else if (typ === "IDAT") daten.push(inhalt);
        p += 12 + laenge;
    }
    const kanaele = KANAELE[farbTyp];
    if (!kanaele) throw new Error(`PNG colour type ${farbTyp} is not read here`);
    const roh = inflateSync(Buffer.concat(daten));
    const zeile = breite * kanaele;
    const bild = Buffer.alloc(hoehe * zeile);
    for (let y = 0; y < hoehe; y++) {
        const filter = roh[y * (zeile + 1)];
        for (let x = 0; x < zeile; x++) {
            const r = roh[y * (zeile + 1) + 1 + x];
            const a = x >= kanaele ? bild[y * zeile + x - kanaele] : 0;
            const b = y > 0 ? bild[(y - 1) * zeile + x] : 0;
            const c = x >= kanaele && y > 0 ? bild[(y - 1) * zeile + x - kanaele] : 0;
            let v;
            if (filter === 0) v = r;
            else if (filter === 1) v = r + a;
            else if (filter === 2) v = r + b;
            else if (filter === 3) v = r + ((a + b) >> 1);
            else {
                const pa = Math.abs(b - c);
                const pb = Math.abs(a - c);
                const pc = Math.abs(a + b - 2 * c);
                v = r + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
            }
            bild[y * zeile + x] = v & 255;
        }
    }
    const rgba = Buffer.alloc(breite * hoehe * 4);
    for (let i = 0; i < breite * hoehe; i++) {
        const q = i * kanaele;
        if (kanaele <= 2) rgba.fill(bild[q], 4 * i, 4 * i + 3);
        else for (let k = 0; k < 3; k++) rgba[4 * i + k] = bild[q + k];
        rgba[4 * i + 3] = kanaele === 4 ? bild[q + 3] : kanaele === 2 ? bild[q + 1] : 255;
    }
    return { breite, hoehe, rgba };
}

const bildVon = (png) => (Buffer.isBuffer(png) ? pngLesen(png) : png);
const pixel = (b, x, y) => Array.from(b.rgba.subarray(4 * (y * b.breite + x), 4 * (y * b.breite + x) + 3));
const abstand = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
const kasten = (b, box) => box ?? { x: 0, y: 0, width: b.breite, height: b.hoehe };

// --- Probes: each answers what it saw and prints it -------------------------------------------------------

/** The colour at (x, y) and whether it lies within `toleranz` (per channel) of `erwartet`. */
export function farbeBei(png, x, y, erwartet, toleranz = 8, was = "colour") {
    const b = bildVon(png);
    const gesehen = pixel(b, Math.round(x), Math.round(y));
    const ok = abstand(gesehen, erwartet) <= toleranz;
    console.log(`probe ${was}: at (${Math.round(x)}, ${Math.round(y)}) saw rgb(${gesehen}) — expected rgb(${erwartet}) ± ${toleranz}: ${ok ? "ok" : "NO"}`);
    return { ok, gesehen };
}

/**
 * How much there is to see in a box: the number of distinct colours (quantised to 4 bits per channel) and
 * the spread of brightness. A blank or one-colour area gives 1 colour and spread 0.
 */
export function nichtLeer(png, box, was = "picture") {
    const b = bildVon(png);
    const k = kasten(b, box);
    const farben = new Set();
    let min = 255;
    let max = 0;
    for (let y = k.y; y < k.y + k.height; y++)
        for (let x = k.x; x < k.x + k.width; x++) {
            const [r, g, bl] = pixel(b, x, y);
            farben.add(((r >> 4) << 8) | ((g >> 4) << 4) | (bl >> 4));
            const hell = (r + g + bl) / 3;
            min = Math.min(min, hell);
            max = Math.max(max, hell);
        }
    const ergebnis = { farben: farben.size, spanne: Math.round(max - min) };
    console.log(`probe ${was}: ${ergebnis.farben} distinct colours, brightness spread ${ergebnis.spanne} in ${JSON.stringify(k)}`);
    return ergebnis;
}

/** How many pixels of a box lie within `toleranz` of `farbe`. */
export function zaehleNahe(png, farbe, toleranz = 24, box, was = "pixels") {
    const b = bildVon(png);
    const k = kasten(b, box);
    let n = 0;
    for (let y = k.y; y < k.y + k.height; y++) for (let x = k.x; x < k.x + k.width; x++) if (abstand(pixel(b, x, y), farbe) <= toleranz) n++;
    console.log(`probe ${was}: ${n} pixels near rgb(${farbe}) ± ${toleranz} in ${JSON.stringify(k)}`);
    return n;
}

/** Whether two screenshots are the same picture; prints how many pixels differ. */
export function gleicheBilder(a, b, was = "screenshots") {
    const x = bildVon(a);
    const y = bildVon(b);
    if (x.breite !== y.breite || x.hoehe !== y.hoehe) {
        console.log(`probe ${was}: sizes differ, ${x.breite}×${x.hoehe} and ${y.breite}×${y.hoehe}`);
        return false;
    }
    let anders = 0;
    for (let i = 0; i < x.rgba.length; i += 4) if (x.rgba.readUInt32BE(i) !== y.rgba.readUInt32BE(i)) anders++;
    console.log(`probe ${was}: ${anders} of ${x.breite * x.hoehe} pixels differ`);
    return anders === 0;
}

/**
 * The centre of mass of the pixels that stand out by more than `toleranz` from the background: a colour, or
 * "zeile" for a background that changes only from row to row (a sky gradient), read at each row's right end.
 */
export function schwerpunkt(png, hintergrund, toleranz = 40, box, was = "content") {
    const b = bildVon(png);
    const k = kasten(b, box);
    let sx = 0;
    let sy = 0;
    let n = 0;
    for (let y = k.y; y < k.y + k.height; y++) {
        const grund = hintergrund === "zeile" ? pixel(b, b.breite - 1, y) : hintergrund;
        for (let x = k.x; x < k.x + k.width; x++)
            if (abstand(pixel(b, x, y), grund) > toleranz) {
                sx += x;
                sy += y;
                n++;
            }
    }
    const ergebnis = n ? { x: sx / n, y: sy / n, n } : null;
    const grundText = hintergrund === "zeile" ? "each row's right end" : `rgb(${hintergrund})`;
    console.log(`probe ${was}: ${n} pixels off ${grundText} ± ${toleranz}, centre ${ergebnis ? `(${Math.round(ergebnis.x)}, ${Math.round(ergebnis.y)})` : "none"}`);
    return ergebnis;
}
