// The engine around a 2D game's rules: canvas size at twice the device pixel ratio, the loop, pointer and
// keys, calm light effects, the record and the phases reported to the frame.
import { RUHE_FPS } from "../../shared/bildtakt";
import { lichtRuhig } from "../../shared/ruhig";
import type { Abschnitt, EngineOptionen, SpielEngine } from "./vertrag";
import { rekordLesen, rekordMelden } from "./rekord";
import { starteSchleife, type Schleife } from "./schleife";
import type { Melder, RekordSpeicher } from "./wurmloch/regeln";
import { seitenZufall, type Zufall } from "./zufall";

export interface Spiel2D {
    phase: Abschnitt;
    W: number;
    H: number;
    groesse(W: number, H: number): void;
    start(wahl?: string): void;
    schritt(dt: number): void;
    zeigerRunter(x: number, y: number): void;
    zeigerBewegt(x: number, y: number): void;
    zeigerHoch(): void;
    taste?(code: string, runter: boolean): boolean;
    punkte: number;
}

export interface Umgebung2D {
    ruhig: boolean;
    rekord: number;
}

export interface Bauplan<S extends Spiel2D> {
    rekordKey: string;
    mache(W: number, H: number, zufall: Zufall, rekord: RekordSpeicher, melder: Melder): S;
    zeichne(ctx: CanvasRenderingContext2D, spiel: S, u: Umgebung2D): void;
}

/** Backing pixels per canvas pixel: twice the device pixel ratio, so the figures' frames stay crisp. */
export const pixelVerhaeltnis = (dpr: number) => 2 * Math.max(1, dpr);

export function leinwandEngine<S extends Spiel2D>(canvas: HTMLCanvasElement, o: EngineOptionen, plan: Bauplan<S>): SpielEngine {
    let ruhig = lichtRuhig();
    let schleife: Schleife | null = null;
    let wahl: string | undefined;
    const masse = () => ({ W: canvas.clientWidth || canvas.width || 800, H: canvas.clientHeight || canvas.height || 500 });
    const rekord: RekordSpeicher = { lesen: () => rekordLesen(plan.rekordKey), melden: (p) => rekordMelden(plan.rekordKey, p) };
    let abschnitt: Abschnitt = "start";
    const melder: Melder = {
        abschnitt: (a) => {
            abschnitt = a;
            schleife?.wecken();
            o.beiAbschnitt(a);
        },
        stand: () => {
            schleife?.wecken();
            o.beiStand();
        },
    };
    const { W, H } = masse();
    const spiel = plan.mache(W, H, o.zufall ?? seitenZufall, rekord, melder);

    const groesse = () => {
        const m = masse();
        const k = pixelVerhaeltnis(globalThis.devicePixelRatio ?? 1);
        const bw = Math.round(Math.max(300, m.W) * k);
        const bh = Math.round(Math.max(300, m.H) * k);
        if (canvas.width !== bw) canvas.width = bw;
        if (canvas.height !== bh) canvas.height = bh;
        spiel.groesse(m.W, m.H);
    };
    groesse();

    const zeichne = () => {
        const ctx = canvas.getContext("2d");
        if (!ctx) return;
        const k = canvas.width / spiel.W;
        ctx.setTransform(k, 0, 0, k, 0, 0);
        plan.zeichne(ctx, spiel, { ruhig, rekord: rekord.lesen() });
    };

    return {
        starteSchleife() {
            schleife?.stoppe();
            // While a round runs the game moves every frame; its start and end screens move slowly or not at all.
            schleife = starteSchleife((dt) => spiel.schritt(dt), zeichne, undefined, { leinwand: canvas, lebhaft: () => abschnitt === "laeuft", ruhe: () => (ruhig ? 0 : RUHE_FPS) });
        },
        stoppe() {
            schleife?.stoppe();
            schleife = null;
        },
        start(w) {
            wahl = w ?? wahl;
            spiel.start(wahl);
            schleife?.wecken();
        },
        groesse,
        zeigerRunter: (x, y) => spiel.zeigerRunter(x, y),
        zeigerBewegt: (x, y) => spiel.zeigerBewegt(x, y),
        zeigerHoch: () => spiel.zeigerHoch(),
        setzeRuhig(r) {
            ruhig = r;
        },
        taste: (code, runter) => spiel.taste?.(code, runter) ?? false,
        stand: () => ({ punkte: spiel.punkte }),
    };
}
