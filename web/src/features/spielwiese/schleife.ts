// The animation loop every engine runs: on animation frames, idle while the page is hidden, advancing by the
// elapsed time capped at 0.05 s; a drawing error is logged once and the loop goes on. The world steps every
// frame, but a frame is drawn only when its picture can change: while the engine says it is lively (a round
// runs, the camera moves), for a moment after input, and otherwise at the rate of its ambient motion.
import { Bildtakt, RUHE_FPS, Sicht } from "../../shared/bildtakt";
import { protokoll } from "../../shared/protokoll/protokoll";

export const MAX_SCHRITT = 0.05;

export interface SchleifenUmgebung {
    frame(f: (ms: number) => void): number;
    abbrechen(id: number): void;
    versteckt(): boolean;
    melde(text: string, fehler: unknown): void;
}

export const seitenSchleife = (): SchleifenUmgebung => ({
    frame: (f) => requestAnimationFrame(f),
    abbrechen: (id) => cancelAnimationFrame(id),
    versteckt: () => document.hidden,
    melde: (text, fehler) => {
        console.error(text, fehler);
        protokoll("fehler", `${text}: ${fehler instanceof Error ? fehler.message : String(fehler)}`);
    },
});

export interface Schleife {
    stoppe(): void;
    /** Frames drawn so far. */
    readonly gezeichnet: number;
    /** The picture changed (a score, a new screen) at the page's time `jetzt` (ms): draw it. */
    wecken(jetzt?: number): void;
}

/** What the engine tells the loop about its picture. Without `lebhaft` every frame is drawn. */
export interface Bildbedarf {
    /** The canvas: its `data-bilder` counts the drawn frames, and nothing is drawn while it is not shown. */
    leinwand?: HTMLElement | null;
    /** Whether the picture moves beyond its ambient motion just now. */
    lebhaft?: () => boolean;
    /** Frames a second of the ambient motion otherwise (at most 15); 15 unless said. */
    ruhe?: () => number;
    /** After every step, drawn or not (the gait engine takes its changes off here). */
    nachher?: () => void;
}

const EINGABEN = ["keydown", "keyup", "pointerdown", "pointermove", "pointerup", "wheel"] as const;

/** Calls `schritt(dt)` once per frame and `zeichne()` on the frames whose picture can change, until stopped. */
export function starteSchleife(schritt: (dt: number) => void, zeichne: () => void, u: SchleifenUmgebung = seitenSchleife(), bedarf: Bildbedarf = {}): Schleife {
    let letzte: number | null = null;
    let id: number | null = null;
    let gemeldet = false;
    let laeuft = true;
    const takt = new Bildtakt({ leinwand: bedarf.leinwand, versteckt: u.versteckt });
    let letzteGroesse = "";
    const wecken = (jetzt?: unknown) => takt.wecken(typeof jetzt === "number" ? jetzt : undefined);
    const fenster = typeof window !== "undefined" && bedarf.lebhaft ? window : null;
    for (const name of EINGABEN) fenster?.addEventListener(name, wecken, { capture: true, passive: true });
    // The first picture is drawn whatever the engine says.
    takt.wecken();
    const schlag = (ms: number) => {
        if (!laeuft) return;
        id = u.frame(schlag);
        if (u.versteckt()) {
            letzte = null;
            return;
        }
        const dt = letzte === null ? 0 : Math.min(MAX_SCHRITT, Math.max(0, (ms - letzte) / 1000));
        letzte = ms;
        schritt(dt);
        // NB: a canvas that changed its size (a resize, the engine's own sharpness) was cleared by that.
        const c = bedarf.leinwand as HTMLCanvasElement | null | undefined;
        const groesse = c && "width" in c ? `${c.width}x${c.height}` : "";
        if (groesse !== letzteGroesse) takt.wecken(ms, 100);
        letzteGroesse = groesse;
        if (bedarf.lebhaft?.() ?? true) takt.wecken(ms, 100, Sicht.Bleibt);
        if (takt.faellig(ms, bedarf.ruhe?.() ?? RUHE_FPS)) {
            takt.gezeichnetBei(ms);
            try {
                zeichne();
            } catch (e) {
                if (!gemeldet) u.melde("Spielwiese: Zeichnen", e);
                gemeldet = true;
            }
        }
        bedarf.nachher?.();
    };
    id = u.frame(schlag);
    return {
        stoppe() {
            laeuft = false;
            if (id !== null) u.abbrechen(id);
            for (const name of EINGABEN) fenster?.removeEventListener(name, wecken, { capture: true });
        },
        get gezeichnet() {
            return takt.gezeichnet;
        },
        wecken,
    };
}
