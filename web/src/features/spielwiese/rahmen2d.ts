// The shared look of the 2D games: space background, depth floor, score boxes, hint bar, floating texts,
// slingshot with ring and arc, figures from their frames, and the end screen with its counting score.
import type { Punkt, Schwebe } from "./geometrie";
import { bogenHoehe } from "./geometrie";
import { lcg } from "../../shared/symbole/punkte";
import { ZEICHNUNGEN } from "../../shared/symbole/zeichnungen";

type Ctx = CanvasRenderingContext2D;

export const SCHRIFT = 'system-ui, "Noto Color Emoji", sans-serif';
const STERNE = (() => {
    const z = lcg(4242);
    return Array.from({ length: 160 }, () => ({ x: z(), y: z(), r: 0.4 + z() * 1.3, p: z() * 6.3 }));
})();

function hintergrundMalen(ctx: Ctx, W: number, H: number, boden: { fern: number; nah: number } | null): void {
    const g = ctx.createLinearGradient(0, 0, 0, H);
    g.addColorStop(0, "#070b1f");
    g.addColorStop(0.55, "#121a42");
    g.addColorStop(1, "#1d1540");
    ctx.fillStyle = g;
    ctx.fillRect(0, 0, W, H);
    const nebel = ctx.createRadialGradient(0.72 * W, 0.22 * H, 0, 0.72 * W, 0.22 * H, 0.5 * W);
    nebel.addColorStop(0, "rgba(120, 80, 220, 0.22)");
    nebel.addColorStop(1, "rgba(120, 80, 220, 0)");
    ctx.fillStyle = nebel;
    ctx.fillRect(0, 0, W, H);
    ctx.fillStyle = "#fff";
    for (const s of STERNE) {
        ctx.globalAlpha = 0.75;
        ctx.beginPath();
        ctx.arc(s.x * W, s.y * H, s.r, 0, Math.PI * 2);
        ctx.fill();
    }
    ctx.globalAlpha = 1;
    if (boden) tiefenBoden(ctx, W, boden.fern, boden.nah);
}

// NB: the still background is painted once per size into its own canvas; redrawing its gradients on every
// frame at twice the device pixel ratio costs more than the rest of a frame together.
let ablage: { schluessel: string; bild: HTMLCanvasElement | OffscreenCanvas } | null = null;

function hintergrundBild(W: number, H: number, k: number, boden: { fern: number; nah: number } | null) {
    const schluessel = `${W}x${H}@${k}:${boden ? `${boden.fern},${boden.nah}` : "-"}`;
    if (ablage?.schluessel === schluessel) return ablage.bild;
    const bw = Math.max(1, Math.round(W * k));
    const bh = Math.max(1, Math.round(H * k));
    const bild = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(bw, bh) : Object.assign(document.createElement("canvas"), { width: bw, height: bh });
    const c = bild.getContext("2d") as Ctx | null;
    if (!c) return null;
    c.scale(k, k);
    hintergrundMalen(c, W, H, boden);
    ablage = { schluessel, bild };
    return bild;
}

/** Space: deep blue with a nebula and stars (twinkling unless calm), and the depth floor when given. */
export function weltraum(ctx: Ctx, W: number, H: number, t: number, ruhig: boolean, boden: { fern: number; nah: number } | null = null): void {
    const bild = hintergrundBild(W, H, ctx.getTransform().a || 1, boden);
    if (bild) ctx.drawImage(bild, 0, 0, W, H);
    else hintergrundMalen(ctx, W, H, boden);
    if (ruhig) return;
    ctx.fillStyle = "#fff";
    for (let i = 0; i < STERNE.length; i += 3) {
        const s = STERNE[i]!;
        ctx.globalAlpha = 0.5 + 0.5 * Math.sin(t * 2 + s.p);
        ctx.beginPath();
        ctx.arc(s.x * W, s.y * H, s.r * 1.2, 0, Math.PI * 2);
        ctx.fill();
    }
    ctx.globalAlpha = 1;
}

/** The floor between the far and the near line, its lines closer together in the distance. */
export function tiefenBoden(ctx: Ctx, W: number, fern: number, nah: number): void {
    const g = ctx.createLinearGradient(0, fern, 0, nah);
    g.addColorStop(0, "rgba(90, 120, 255, 0)");
    g.addColorStop(1, "rgba(90, 120, 255, 0.16)");
    ctx.fillStyle = g;
    ctx.fillRect(0, fern, W, nah - fern);
    ctx.strokeStyle = "rgba(150, 180, 255, 0.18)";
    ctx.lineWidth = 1;
    for (let i = 1; i <= 6; i++) {
        const y = fern + (nah - fern) * (i / 6) ** 1.6;
        ctx.beginPath();
        ctx.moveTo(0, y);
        ctx.lineTo(W, y);
        ctx.stroke();
    }
}

function abgerundet(ctx: Ctx, x: number, y: number, w: number, h: number, r: number): void {
    ctx.beginPath();
    ctx.roundRect(x, y, w, h, r);
}

/** The score boxes along the top, centred. */
export function punktKaesten(ctx: Ctx, W: number, kaesten: readonly [string, string][]): void {
    const b = Math.min(118, (W - 24) / kaesten.length - 8);
    const h = 48;
    let x = (W - kaesten.length * (b + 8) + 8) / 2;
    for (const [titel, wert] of kaesten) {
        abgerundet(ctx, x, 12, b, h, 10);
        ctx.fillStyle = "rgba(12, 18, 48, 0.72)";
        ctx.fill();
        ctx.strokeStyle = "rgba(160, 190, 255, 0.35)";
        ctx.stroke();
        ctx.textAlign = "center";
        ctx.fillStyle = "rgba(200, 215, 255, 0.8)";
        ctx.font = `11px ${SCHRIFT}`;
        ctx.fillText(titel, x + b / 2, 28);
        ctx.fillStyle = "#fff";
        ctx.font = `bold 18px ${SCHRIFT}`;
        ctx.fillText(wert, x + b / 2, 50);
        x += b + 8;
    }
}

/** The hint under the boxes (green while it asks for action). */
export function hinweisLeiste(ctx: Ctx, W: number, text: string, gruen: boolean, y = 70): void {
    if (!text) return;
    ctx.font = `600 14px ${SCHRIFT}`;
    const w = Math.min(W - 24, ctx.measureText(text).width + 28);
    abgerundet(ctx, (W - w) / 2, y, w, 28, 14);
    ctx.fillStyle = gruen ? "rgba(30, 140, 80, 0.85)" : "rgba(12, 18, 48, 0.7)";
    ctx.fill();
    ctx.fillStyle = "#fff";
    ctx.textAlign = "center";
    ctx.fillText(text, W / 2, y + 19, W - 40);
}

export function schwebenZeichnen(ctx: Ctx, schweben: readonly Schwebe[]): void {
    ctx.textAlign = "center";
    ctx.font = `bold 20px ${SCHRIFT}`;
    for (const s of schweben) {
        ctx.globalAlpha = Math.max(0, 1 - s.alter / 1.6);
        ctx.fillStyle = s.farbe ?? "#fff";
        ctx.strokeStyle = "rgba(0,0,0,0.55)";
        ctx.lineWidth = 3;
        const y = s.y - 30 * s.alter;
        ctx.strokeText(s.text, s.x, y);
        ctx.fillText(s.text, s.x, y);
    }
    ctx.globalAlpha = 1;
}

/** A figure's picture standing on its feet at (x, y), `h` high, mirrored when it looks left. */
export function figurZeichnen(ctx: Ctx, b: HTMLImageElement | null, x: number, y: number, h: number, links = false, alpha = 1): void {
    if (!b) {
        ctx.fillStyle = "rgba(255, 220, 160, 0.7)";
        ctx.beginPath();
        ctx.ellipse(x, y - h / 2, h * 0.22, h * 0.4, 0, 0, Math.PI * 2);
        ctx.fill();
        return;
    }
    const w = (h * b.naturalWidth) / b.naturalHeight;
    ctx.save();
    ctx.globalAlpha = alpha;
    ctx.imageSmoothingQuality = "high";
    ctx.translate(x, y);
    if (links) ctx.scale(-1, 1);
    ctx.drawImage(b, -w / 2, -h, w, h);
    ctx.restore();
}

export function schatten(ctx: Ctx, x: number, y: number, rx: number): void {
    ctx.fillStyle = "rgba(0, 0, 0, 0.35)";
    ctx.beginPath();
    ctx.ellipse(x, y, rx, rx * 0.3, 0, 0, Math.PI * 2);
    ctx.fill();
}

/** A glowing ball at (x, y − z) with its shadow at y. */
export function ball(ctx: Ctx, x: number, y: number, z: number, r: number, ruhig: boolean, farbe = "#ffe66b"): void {
    schatten(ctx, x, y, r * 0.9);
    if (!ruhig) {
        const glanz = ctx.createRadialGradient(x, y - z, 0, x, y - z, r * 2.4);
        glanz.addColorStop(0, "rgba(255, 240, 150, 0.55)");
        glanz.addColorStop(1, "rgba(255, 240, 150, 0)");
        ctx.fillStyle = glanz;
        ctx.beginPath();
        ctx.arc(x, y - z, r * 2.4, 0, Math.PI * 2);
        ctx.fill();
    }
    const g = ctx.createRadialGradient(x - r * 0.3, y - z - r * 0.3, r * 0.1, x, y - z, r);
    g.addColorStop(0, "#fff");
    g.addColorStop(1, farbe);
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.arc(x, y - z, r, 0, Math.PI * 2);
    ctx.fill();
}

/** While dragging: the slingshot's bands to the pulled ball, the dotted arc and the ring where it lands. */
export function schleuder(ctx: Ctx, ruhe: Punkt, zug: Punkt, landung: Punkt, bogen: number, ringR: number): void {
    const gabel = 0.9 * ringR + 14;
    ctx.strokeStyle = "rgba(255, 200, 120, 0.9)";
    ctx.lineWidth = 3;
    ctx.beginPath();
    ctx.moveTo(ruhe.x - gabel, ruhe.y - 4);
    ctx.lineTo(zug.x, zug.y);
    ctx.lineTo(ruhe.x + gabel, ruhe.y - 4);
    ctx.stroke();
    ctx.fillStyle = "rgba(255, 255, 255, 0.8)";
    for (let i = 1; i < 24; i++) {
        const f = i / 24;
        const x = ruhe.x + (landung.x - ruhe.x) * f;
        const y = ruhe.y + (landung.y - ruhe.y) * f - bogenHoehe(bogen, f);
        ctx.beginPath();
        ctx.arc(x, y, 2, 0, Math.PI * 2);
        ctx.fill();
    }
    ctx.strokeStyle = "rgba(120, 255, 190, 0.95)";
    ctx.lineWidth = 2.5;
    ctx.beginPath();
    ctx.ellipse(landung.x, landung.y, ringR, ringR * 0.42, 0, 0, Math.PI * 2);
    ctx.stroke();
}

/** A symbol's line drawing centred at (x, y), `groesse` wide. */
export function symbolZeichnen(ctx: Ctx, id: string, x: number, y: number, groesse: number, farbe = "#fff", breite = 5): void {
    const pfade = Object.hasOwn(ZEICHNUNGEN, id) ? ZEICHNUNGEN[id]! : [];
    ctx.save();
    ctx.translate(x - groesse / 2, y - groesse / 2);
    ctx.scale(groesse / 100, groesse / 100);
    ctx.strokeStyle = farbe;
    ctx.lineWidth = breite;
    ctx.lineCap = "round";
    ctx.lineJoin = "round";
    for (const d of pfade) ctx.stroke(new Path2D(d));
    ctx.restore();
}

export interface EndDaten {
    titel: string;
    punkte: number;
    zeile: string;
    abzeichen: string;
    neuerRekord: boolean;
    /** Seconds since the end: the score counts up over the first 1.2 s. */
    seit: number;
}

/** The end screen over the field: title, counting score, the line of numbers, badge and "Neuer Rekord!". */
export function endSchirm(ctx: Ctx, W: number, H: number, d: EndDaten, ruhig: boolean): void {
    ctx.fillStyle = "rgba(5, 8, 25, 0.62)";
    ctx.fillRect(0, 0, W, H);
    const w = Math.min(420, W - 40);
    const h = 230;
    const x = (W - w) / 2;
    const y = Math.max(16, H * 0.36 - h / 2);
    abgerundet(ctx, x, y, w, h, 18);
    ctx.fillStyle = "rgba(16, 24, 64, 0.92)";
    ctx.fill();
    ctx.strokeStyle = "rgba(160, 190, 255, 0.45)";
    ctx.lineWidth = 1.5;
    ctx.stroke();
    ctx.textAlign = "center";
    ctx.fillStyle = "#fff";
    ctx.font = `bold 24px ${SCHRIFT}`;
    ctx.fillText(d.titel, W / 2, y + 40);
    const gezaehlt = ruhig ? d.punkte : Math.round(d.punkte * Math.min(1, d.seit / 1.2));
    ctx.font = `bold 46px ${SCHRIFT}`;
    ctx.fillStyle = "#ffd36b";
    ctx.fillText(String(gezaehlt), W / 2, y + 96);
    ctx.font = `14px ${SCHRIFT}`;
    ctx.fillStyle = "rgba(220, 230, 255, 0.9)";
    ctx.fillText(d.zeile, W / 2, y + 126, w - 24);
    ctx.font = `600 17px ${SCHRIFT}`;
    abgerundet(ctx, W / 2 - 100, y + 142, 200, 32, 16);
    ctx.fillStyle = "rgba(124, 92, 255, 0.85)";
    ctx.fill();
    ctx.fillStyle = "#fff";
    ctx.fillText(`🏅 ${d.abzeichen}`, W / 2, y + 164);
    if (d.neuerRekord) {
        const puls = ruhig ? 1 : 1 + 0.06 * Math.sin(d.seit * 6);
        ctx.save();
        ctx.translate(W / 2, y + 206);
        ctx.scale(puls, puls);
        ctx.font = `bold 20px ${SCHRIFT}`;
        ctx.fillStyle = "#7cffb2";
        ctx.fillText("Neuer Rekord!", 0, 0);
        ctx.restore();
    }
}
