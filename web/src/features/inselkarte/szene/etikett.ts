// Name sprites: a rounded dark plate with the island's name, drawn on top of everything, made once.
import * as THREE from "three";
import { etikettText } from "../karteRechnen";

export const SCHRIFT = `system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", "Noto Color Emoji", sans-serif`;

function platte(ctx: CanvasRenderingContext2D, x: number, y: number, w: number, h: number, r: number) {
    ctx.beginPath();
    ctx.moveTo(x + r, y);
    ctx.arcTo(x + w, y, x + w, y + h, r);
    ctx.arcTo(x + w, y + h, x, y + h, r);
    ctx.arcTo(x, y + h, x, y, r);
    ctx.arcTo(x, y, x + w, y, r);
    ctx.closePath();
}

/** A 512 × 128 label sprite; the caller scales it. */
export function inselEtikett(text: string, gross: boolean, aktuell: boolean): THREE.Sprite {
    const c = document.createElement("canvas");
    c.width = 512;
    c.height = 128;
    const ctx = c.getContext("2d")!;
    const t = etikettText(text);
    ctx.font = `bold ${gross ? 52 : 44}px ${SCHRIFT}`;
    const breite = Math.min(500, ctx.measureText(t).width + 56);
    const x = (512 - breite) / 2;
    platte(ctx, x, 22, breite, 84, 42);
    ctx.fillStyle = "rgba(10, 15, 27, 0.82)";
    ctx.fill();
    ctx.lineWidth = aktuell ? 6 : 3;
    ctx.strokeStyle = aktuell ? "#FFD36B" : "rgba(173, 216, 255, 0.55)";
    ctx.stroke();
    ctx.fillStyle = "#FFFFFF";
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(t, 256, 66, 480);
    const tex = new THREE.CanvasTexture(c);
    tex.colorSpace = THREE.SRGBColorSpace;
    const s = new THREE.Sprite(new THREE.SpriteMaterial({ map: tex, transparent: true, depthTest: false, depthWrite: false }));
    s.renderOrder = 20;
    return s;
}

/** A plain text sprite (axes labels, the slider's label, the parcel's label). */
export function textSprite(text: string, farbe = "#FFFFFF", hintergrund: string | null = null): THREE.Sprite {
    const c = document.createElement("canvas");
    c.width = 512;
    c.height = 128;
    const ctx = c.getContext("2d")!;
    zeichneText(ctx, text, farbe, hintergrund);
    const tex = new THREE.CanvasTexture(c);
    tex.colorSpace = THREE.SRGBColorSpace;
    const s = new THREE.Sprite(new THREE.SpriteMaterial({ map: tex, transparent: true, depthTest: false, depthWrite: false }));
    s.renderOrder = 21;
    return s;
}

/** The text (and its rounded plate, when it has a background) on the sprite's 512 × 128 canvas. */
function zeichneText(ctx: CanvasRenderingContext2D, text: string, farbe: string, hintergrund: string | null): void {
    ctx.font = `bold 56px ${SCHRIFT}`;
    if (hintergrund) {
        const w = Math.min(508, ctx.measureText(text).width + 40);
        platte(ctx, (512 - w) / 2, 20, w, 88, 30);
        ctx.fillStyle = hintergrund;
        ctx.fill();
    }
    ctx.fillStyle = farbe;
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText(text, 256, 66, 490);
}

/** Draws a new text into a sprite made by `textSprite`. */
export function textNeu(s: THREE.Sprite, text: string, farbe = "#FFFFFF", hintergrund: string | null = null): void {
    const tex = s.material.map as THREE.CanvasTexture;
    const c = tex.image as HTMLCanvasElement;
    const ctx = c.getContext("2d")!;
    ctx.clearRect(0, 0, c.width, c.height);
    zeichneText(ctx, text, farbe, hintergrund);
    tex.needsUpdate = true;
}

/** A soft round glow for sprites and points. */
export function glutTextur(): THREE.CanvasTexture {
    const c = document.createElement("canvas");
    c.width = c.height = 64;
    const ctx = c.getContext("2d")!;
    const g = ctx.createRadialGradient(32, 32, 0, 32, 32, 32);
    g.addColorStop(0, "rgba(255,255,255,1)");
    g.addColorStop(0.35, "rgba(255,255,255,0.55)");
    g.addColorStop(1, "rgba(255,255,255,0)");
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, 64, 64);
    return new THREE.CanvasTexture(c);
}
