// A symbol's picture points, drawn in the page: its strokes in white on a RASTER × RASTER canvas, read back
// as alpha and sampled once per symbol, particle count and scale.
import { bildPunkte, RASTER } from "./punkte";
import { ZEICHNUNGEN } from "./zeichnungen";

export const STRICH = 3.2;
const SKALA = RASTER / 100;

const ablage = new Map<string, Float32Array | null>();

function leinwand(): OffscreenCanvasRenderingContext2D | CanvasRenderingContext2D | null {
    if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(RASTER, RASTER).getContext("2d");
    const c = document.createElement("canvas");
    c.width = RASTER;
    c.height = RASTER;
    return c.getContext("2d");
}

/** The alpha of the symbol's strokes on the raster, or null for an unknown symbol or a page without canvas. */
export function symbolAlpha(id: string, skala = SKALA): Uint8ClampedArray | null {
    const pfade = Object.hasOwn(ZEICHNUNGEN, id) ? ZEICHNUNGEN[id] : undefined;
    const ctx = pfade ? leinwand() : null;
    if (!pfade || !ctx) return null;
    ctx.scale(skala, skala);
    ctx.strokeStyle = "#fff";
    ctx.lineWidth = STRICH;
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    for (const d of pfade) ctx.stroke(new Path2D(d));
    const daten = ctx.getImageData(0, 0, RASTER, RASTER).data;
    const alpha = new Uint8ClampedArray(RASTER * RASTER);
    for (let i = 0; i < alpha.length; i++) alpha[i] = daten[4 * i + 3]!;
    return alpha;
}

/** Targets for `anzahl` particles forming the symbol, or null when it gives no picture. */
export function symbolPunkte(id: string, anzahl: number, skala = SKALA): Float32Array | null {
    const schluessel = `${id}:${anzahl}:${skala}`;
    if (ablage.has(schluessel)) return ablage.get(schluessel)!;
    const alpha = symbolAlpha(id, skala);
    const punkte = alpha ? bildPunkte(alpha, anzahl) : null;
    ablage.set(schluessel, punkte);
    return punkte;
}
