// The sound rings around the sphere: outward while the figure speaks, inward while the user speaks, their
// lobes and width set by the pitch of the voice.
import { css, type Rgb } from "../../shared/figurFarben";

export const RING_LEBEN_S = 1.5;
const SCHRITTE = 72;
export const EINWAERTS_FARBE: Rgb = [158, 219, 255];

export interface Ring {
    start: number;
    einwaerts: boolean;
    lappen: number;
    breite: number;
    phase: number;
}

/** Lobes and line width for a pitch in Hz (or none). */
export function ringForm(tonhoehe: number | null): { lappen: number; breite: number } {
    if (tonhoehe === null) return { lappen: 13, breite: 2.5 };
    const c = Math.min(1, Math.max(0, (tonhoehe - 90) / 210));
    return { lappen: Math.floor(3 + 7 * c), breite: 9 - 6 * c };
}

/** Seconds between two rings at an amplitude. */
export const ringAbstand = (amplitude: number) => 0.24 - 0.12 * Math.min(1, 1.5 * amplitude);

/** A ring's radius and opacity at its age share k (0 … 1) between the inner radius and the limit. */
export function ringLage(einwaerts: boolean, k: number, innen: number, grenze: number): { radius: number; alpha: number } {
    if (einwaerts) {
        const alpha = Math.min(1, k / 0.12) * (1 - k ** 3);
        return { radius: grenze - (grenze - innen) * k ** 1.3, alpha };
    }
    return { radius: innen + (grenze - innen) * (1 - (1 - k) ** 1.6), alpha: (1 - k) ** 1.3 };
}

export interface WellenLage {
    /** Listening and the user speaking: rings run inward. */
    hoertZu: boolean;
    /** The figure speaks: rings run outward. */
    spricht: boolean;
    amplitude: number;
    tonhoehe: number | null;
}

/** Starts and retires rings; holds the rings alive. */
export class Wellen {
    ringe: Ring[] = [];
    private naechster = 0;

    constructor(private readonly zufall: () => number = Math.random) {}

    takt(t: number, l: WellenLage): void {
        this.ringe = this.ringe.filter((r) => t - r.start < RING_LEBEN_S);
        if (!(l.hoertZu || l.spricht) || l.amplitude <= 0.06 || t < this.naechster) return;
        this.naechster = t + ringAbstand(l.amplitude);
        this.ringe.push({ start: t, einwaerts: l.hoertZu, ...ringForm(l.tonhoehe), phase: this.zufall() * 2 * Math.PI });
    }
}

/** Draws the rings centred at (mx, my); `innen` is 0.3 × the sphere's radius. */
export function ringeZeichnen(
    ctx: CanvasRenderingContext2D,
    ringe: readonly Ring[],
    t: number,
    mx: number,
    my: number,
    radius: number,
    grenze: number,
    amplitude: number,
    wellenFarbe: Rgb,
): void {
    const innen = 0.3 * radius;
    ctx.save();
    ctx.globalCompositeOperation = "lighter";
    ctx.lineJoin = "round";
    for (const ring of ringe) {
        const k = Math.min(1, Math.max(0, (t - ring.start) / RING_LEBEN_S));
        const { radius: rr, alpha } = ringLage(ring.einwaerts, k, innen, grenze);
        if (alpha <= 0) continue;
        ctx.beginPath();
        for (let i = 0; i <= SCHRITTE; i++) {
            const w = (i / SCHRITTE) * 2 * Math.PI;
            const r = rr + 0.04 * radius * amplitude * Math.sin(ring.lappen * w + ring.phase + 5 * k);
            const x = mx + r * Math.cos(w);
            const y = my + 0.92 * r * Math.sin(w);
            if (i === 0) ctx.moveTo(x, y);
            else ctx.lineTo(x, y);
        }
        ctx.closePath();
        const farbe = ring.einwaerts ? EINWAERTS_FARBE : wellenFarbe;
        for (const [breite, a, f] of [
            [2.6 * ring.breite, 0.1, farbe],
            [1.3 * ring.breite, 0.28, farbe],
            [Math.max(1, 0.28 * ring.breite), 0.75, [255, 255, 255] as Rgb],
        ] as const) {
            ctx.lineWidth = breite;
            ctx.strokeStyle = css(f, a * alpha);
            ctx.stroke();
        }
    }
    ctx.restore();
}
