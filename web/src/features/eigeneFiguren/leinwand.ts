// The canvas side of the picture steps: reading a file as a data URL, loading it, and handing the pixels to
// the steps in pixel.ts. Every context is asked for frequent pixel reading.
import { invoke } from "../../bridge";
import { alphaGrenzen, begrenzteGroesse, figurenTeilen, hintergrundEntfernen, posenMasse, type Pixel, type Rechteck } from "./pixel";

/** The MIME type by the text after the last dot, compared in lower case. */
export function mimeFuerPfad(pfad: string): string {
    const punkt = pfad.lastIndexOf(".");
    const endung = punkt < 0 ? "" : pfad.slice(punkt + 1).toLowerCase();
    if (endung === "jpg" || endung === "jpeg") return "image/jpeg";
    if (endung === "webp") return "image/webp";
    return "image/png";
}

export async function readImageAsDataUrl(pfad: string): Promise<string> {
    const daten = await invoke("read_image_base64", { path: pfad });
    return `data:${mimeFuerPfad(pfad)};base64,${daten}`;
}

export function loadImage(url: string): Promise<HTMLImageElement> {
    return new Promise((resolve, reject) => {
        const bild = new Image();
        bild.onload = () => resolve(bild);
        bild.onerror = () => reject(new Error("Bild nicht lesbar"));
        bild.src = url;
    });
}

export function neueLeinwand(width: number, height: number): { canvas: HTMLCanvasElement; ctx: CanvasRenderingContext2D } {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext("2d", { willReadFrequently: true });
    if (!ctx) throw new Error("Bild nicht lesbar");
    return { canvas, ctx };
}

/** The picture at its natural size, or scaled down to 2048 px on its longer side. */
export function imageToCanvas(bild: HTMLImageElement): HTMLCanvasElement {
    const { width, height } = begrenzteGroesse(bild.naturalWidth, bild.naturalHeight);
    const { canvas, ctx } = neueLeinwand(width, height);
    ctx.drawImage(bild, 0, 0, width, height);
    return canvas;
}

function lesen(canvas: HTMLCanvasElement): Pixel {
    const ctx = canvas.getContext("2d", { willReadFrequently: true })!;
    return ctx.getImageData(0, 0, canvas.width, canvas.height);
}

function alsLeinwand(p: Pixel): HTMLCanvasElement {
    const { canvas, ctx } = neueLeinwand(p.width, p.height);
    ctx.putImageData(new ImageData(p.data, p.width, p.height), 0, 0);
    return canvas;
}

export function removeBorderBackground(canvas: HTMLCanvasElement): HTMLCanvasElement {
    return alsLeinwand(hintergrundEntfernen(lesen(canvas)));
}

export function alphaBounds(canvas: HTMLCanvasElement, grenze = 12): Rechteck | null {
    return alphaGrenzen(lesen(canvas), grenze);
}

export function splitFigures(canvas: HTMLCanvasElement, anzahl: number): HTMLCanvasElement[] {
    return figurenTeilen(lesen(canvas), anzahl).map(alsLeinwand);
}

/** A 1024-px-high pose picture with the figure scaled onto the common base line. */
export function normaliseFigure(canvas: HTMLCanvasElement): HTMLCanvasElement {
    const b = alphaBounds(canvas, 12);
    const m = posenMasse(b);
    const ziel = neueLeinwand(m.breite, m.hoehe);
    ziel.ctx.imageSmoothingEnabled = true;
    ziel.ctx.imageSmoothingQuality = "high";
    ziel.ctx.drawImage(canvas, b!.x, b!.y, b!.w, b!.h, m.x, m.y, m.dw, m.dh);
    return ziel.canvas;
}

export function canvasToPngBase64(canvas: HTMLCanvasElement): string {
    const url = canvas.toDataURL("image/png");
    return url.slice(url.indexOf(",") + 1);
}

/** The picture operations of the editor's steps, on canvases. */
export const seitenWerkzeug = {
    schneiden: async (url: string, anzahl: number) => splitFigures(removeBorderBackground(imageToCanvas(await loadImage(url))), anzahl),
    normalisieren: normaliseFigure,
    png: canvasToPngBase64,
    vorlagePng: async (pfad: string) => {
        const bild = await loadImage(await readImageAsDataUrl(pfad));
        const { canvas, ctx } = neueLeinwand(bild.naturalWidth, bild.naturalHeight);
        ctx.fillStyle = "#ffffff";
        ctx.fillRect(0, 0, canvas.width, canvas.height);
        ctx.drawImage(bild, 0, 0);
        return canvasToPngBase64(canvas);
    },
    lesen: readImageAsDataUrl,
    pruefen: async (url: string) => {
        const bild = await loadImage(url);
        if (bild.naturalWidth === 0 || bild.naturalHeight === 0) throw new Error("Bild nicht lesbar");
    },
};
