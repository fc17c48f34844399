// The 1024 × 512 picture inside a dome: a gradient of the kind's colour under a mosaic of pictures, strips of
// video frames, moving sound waves or paper sheets.
import { SCHRIFT } from "../inselkarte/szene/etikett";
import { artZeile } from "./arten";

export const BILD_BREITE = 1024;
export const BILD_HOEHE = 512;
const KACHEL = 128;
export const MOSAIK_HOECHSTENS = 24;
export const FILME_HOECHSTENS = 4;

const hex = (farbe: number) => `#${farbe.toString(16).padStart(6, "0")}`;

export function grundMalen(ctx: CanvasRenderingContext2D, farbe: number): void {
    const v = ctx.createLinearGradient(0, 0, 0, BILD_HOEHE);
    v.addColorStop(0, hex(farbe));
    v.addColorStop(1, "#141A2E");
    ctx.fillStyle = v;
    ctx.fillRect(0, 0, BILD_BREITE, BILD_HOEHE);
}

/** Draws `quelle` to fill the rectangle, cropped to cover it. */
export function deckendZeichnen(ctx: CanvasRenderingContext2D, quelle: CanvasImageSource, qb: number, qh: number, x: number, y: number, b: number, h: number): void {
    if (qb <= 0 || qh <= 0) return;
    const f = Math.max(b / qb, h / qh);
    const sb = b / f;
    const sh = h / f;
    ctx.drawImage(quelle, (qb - sb) / 2, (qh - sh) / 2, sb, sh, x, y, b, h);
}

/** The 8 × 4 tiles: tile k shows picture k modulo the number of pictures; missing pictures leave their tiles. */
export function mosaikMalen(ctx: CanvasRenderingContext2D, farbe: number, bilder: readonly (HTMLCanvasElement | null)[]): void {
    grundMalen(ctx, farbe);
    const n = bilder.length;
    if (n === 0) return;
    for (let k = 0; k < 32; k++) {
        const b = bilder[k % n];
        if (!b) continue;
        deckendZeichnen(ctx, b, b.width, b.height, (k % 8) * KACHEL, Math.floor(k / 8) * KACHEL, KACHEL, KACHEL);
    }
}

function abzeichen(ctx: CanvasRenderingContext2D, text: string, x: number, y: number, farbe: string): void {
    ctx.beginPath();
    ctx.arc(x, y, 46, 0, 2 * Math.PI);
    ctx.fillStyle = "rgba(12, 16, 30, 0.72)";
    ctx.fill();
    ctx.lineWidth = 5;
    ctx.strokeStyle = farbe;
    ctx.stroke();
    ctx.fillStyle = farbe;
    ctx.font = `bold 48px ${SCHRIFT}`;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(text, x, y + 2);
}

/** One strip per video; each frame as it arrives; two "▶" badges on top. */
export function streifenMalen(ctx: CanvasRenderingContext2D, farbe: number, bilder: readonly (HTMLCanvasElement | null)[]): void {
    grundMalen(ctx, farbe);
    const n = Math.max(1, bilder.length);
    const b = BILD_BREITE / n;
    bilder.forEach((bild, i) => {
        if (bild) deckendZeichnen(ctx, bild, bild.width, bild.height, i * b, 0, b, BILD_HOEHE);
        ctx.fillStyle = "rgba(10, 12, 20, 0.85)";
        ctx.fillRect(i * b - 3, 0, 6, BILD_HOEHE);
    });
    abzeichen(ctx, "▶", BILD_BREITE * 0.25, BILD_HOEHE / 2, hex(farbe));
    abzeichen(ctx, "▶", BILD_BREITE * 0.75, BILD_HOEHE / 2, hex(farbe));
}

/** Five sine waves from violet to pink, moving with `zeit`. */
export function wellenMalen(ctx: CanvasRenderingContext2D, farbe: number, zeit: number): void {
    grundMalen(ctx, farbe);
    ctx.lineWidth = 7;
    for (let w = 0; w < 5; w++) {
        ctx.strokeStyle = `hsl(${270 + w * 14}, 85%, ${68 + w * 3}%)`;
        ctx.beginPath();
        const amp = 38 + 16 * w;
        const mitte = BILD_HOEHE / 2 + (w - 2) * 22;
        for (let x = 0; x <= BILD_BREITE; x += 8) {
            const y = mitte + amp * Math.sin((x / BILD_BREITE) * Math.PI * (4 + w) + zeit * (1.6 + 0.4 * w) + w) * Math.sin(zeit * 0.7 + w);
            if (x === 0) ctx.moveTo(x, y);
            else ctx.lineTo(x, y);
        }
        ctx.stroke();
    }
}

/** Fourteen sheets with grey lines in two rows, and two badges with the kind's symbol. */
export function blaetterMalen(ctx: CanvasRenderingContext2D, art: string): void {
    const z = artZeile(art);
    grundMalen(ctx, z.farbe);
    const b = 104;
    const h = 150;
    for (let i = 0; i < 14; i++) {
        const reihe = Math.floor(i / 7);
        const x = 36 + (i % 7) * 140 + reihe * 40;
        const y = 70 + reihe * 210;
        ctx.save();
        ctx.translate(x + b / 2, y + h / 2);
        ctx.rotate(((i * 37) % 11) / 60 - 0.08);
        ctx.fillStyle = "#F6F3EA";
        ctx.fillRect(-b / 2, -h / 2, b, h);
        ctx.fillStyle = "#9AA0AC";
        for (let l = 0; l < 9; l++) ctx.fillRect(-b / 2 + 12, -h / 2 + 18 + l * 14, b - 24 - ((l * 13 + i * 7) % 30), 5);
        ctx.restore();
    }
    abzeichen(ctx, z.symbol, BILD_BREITE * 0.25, 36 + 4, hex(z.farbe));
    abzeichen(ctx, z.symbol, BILD_BREITE * 0.75, BILD_HOEHE - 40, hex(z.farbe));
}

/** A picture file decoded at 256 pixels width; null when it cannot be loaded. */
export async function bildLaden(url: string): Promise<HTMLCanvasElement | null> {
    try {
        const img = new Image();
        img.decoding = "async";
        img.src = url;
        await img.decode();
        if (img.naturalWidth === 0) return null;
        const c = document.createElement("canvas");
        c.width = 256;
        c.height = Math.max(1, Math.round((256 * img.naturalHeight) / img.naturalWidth));
        c.getContext("2d")!.drawImage(img, 0, 0, c.width, c.height);
        img.src = "";
        return c;
    } catch {
        return null;
    }
}

/** The second a video's still is taken from. */
export const filmStelle = (dauer: number): number => Math.min(8, 0.12 * (Number.isFinite(dauer) && dauer > 0 ? dauer : 10));

/** One frame of a video, decoded once at 256 pixels width; the video is dropped afterwards. */
export async function filmBildLaden(url: string, frist = 8000): Promise<HTMLCanvasElement | null> {
    const v = document.createElement("video");
    v.muted = true;
    v.preload = "auto";
    v.playsInline = true;
    const warte = (ereignis: string) =>
        new Promise<void>((ok, fehl) => {
            const uhr = setTimeout(() => fehl(new Error("Zeit")), frist);
            v.addEventListener(ereignis, () => (clearTimeout(uhr), ok()), { once: true });
            v.addEventListener("error", () => (clearTimeout(uhr), fehl(new Error("Video"))), { once: true });
        });
    try {
        const meta = warte("loadeddata");
        v.src = url;
        await meta;
        const gesucht = warte("seeked");
        v.currentTime = filmStelle(v.duration);
        await gesucht;
        if (v.videoWidth === 0) return null;
        const c = document.createElement("canvas");
        c.width = 256;
        c.height = Math.max(1, Math.round((256 * v.videoHeight) / v.videoWidth));
        c.getContext("2d")!.drawImage(v, 0, 0, c.width, c.height);
        return c;
    } catch {
        return null;
    } finally {
        v.removeAttribute("src");
        v.load();
    }
}
