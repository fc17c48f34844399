// The star dust: 1,700 motes in the companion's colour drifting over the world view, gathering into a
// picture whenever a word of the conversation names one. Drawn in three batched fills per frame, every frame
// while a picture forms, at the ambient rate while the motes only drift, never while the page is hidden or
// the canvas not shown. The canvas counts its drawn frames in `data-bilder`.
import { useEffect, useRef } from "react";
import { Bildtakt, RUHE_FPS, Sicht } from "../../shared/bildtakt";
import { css, figurFarbe } from "../../shared/figurFarben";
import { symbolPunkte } from "../../shared/symbole/raster";
import { useAppStore } from "../../store/appStore";
import { BildFolge, ChatLeser } from "../kugel/bilder";
import { BILD_MOTEN, bildRahmen, Staub, staubLicht } from "./staub";

const MAX_VERHAELTNIS = 2;

/** The box of the element `auswahl` selects, relative to the canvas, with its bottom edge; null without one. */
function kastenAufLeinwand(c: HTMLCanvasElement, auswahl: string): { x: number; y: number; w: number; h: number; unten: number } | null {
    const el = document.querySelector(auswahl);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    const l = c.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0) return null;
    return { x: r.left - l.left, y: r.top - l.top, w: r.width, h: r.height, unten: r.bottom - l.top };
}

export function SternenstaubHintergrund() {
    const ref = useRef<HTMLCanvasElement>(null);
    const figur = useAppStore((s) => s.companion);

    useEffect(() => {
        const c = ref.current;
        const ctx = c?.getContext("2d");
        if (!c || !ctx) return;
        const farbe = figurFarbe(figur);
        const licht = staubLicht(figur);
        const folge = new BildFolge();
        const leser = new ChatLeser(useAppStore.getState().messages);
        let W = c.clientWidth;
        let H = c.clientHeight;
        let staub: Staub | null = null;
        let neuMessen = true;
        let letzt: number | null = null;
        let raf = 0;
        const takt = new Bildtakt({ leinwand: c });

        const messen = () => {
            const verhaeltnis = Math.min(globalThis.devicePixelRatio || 1, MAX_VERHAELTNIS);
            W = Math.max(1, c.clientWidth);
            H = Math.max(1, c.clientHeight);
            c.width = Math.round(W * verhaeltnis);
            c.height = Math.round(H * verhaeltnis);
            ctx.setTransform(verhaeltnis, 0, 0, verhaeltnis, 0, 0);
            staub ??= new Staub(W, H);
        };

        /** One batched fill: a square of the given side around every mote that passes. */
        const quadrate = (bedingung: (i: number) => boolean, seite: (i: number) => number) => {
            const s = staub!;
            ctx.beginPath();
            for (let i = 0; i < s.anzahl; i++) {
                if (!bedingung(i)) continue;
                const a = seite(i);
                ctx.rect(s.x[i]! - a / 2, s.y[i]! - a / 2, a, a);
            }
            ctx.fill();
        };

        const bild = (jetzt: number) => {
            raf = requestAnimationFrame(bild);
            if (!takt.sichtbar()) {
                letzt = null;
                return;
            }
            const sofort = neuMessen;
            if (neuMessen) {
                messen();
                neuMessen = false;
            }
            if (staub!.bildZeigt || folge.aktuell !== null) takt.wecken(jetzt, 100, Sicht.Bleibt);
            if (!sofort && !takt.faellig(jetzt, RUHE_FPS)) return;
            takt.gezeichnetBei(jetzt);
            const s = staub!;
            const dt = letzt === null ? 1 / 60 : Math.min(0.1, Math.max(0.001, (jetzt - letzt) / 1000));
            letzt = jetzt;
            const T = jetzt / 1000;

            const st = useAppStore.getState();
            folge.einreihen(leser.lesen(st.messages, st.activity === "thinking" || st.activity === "speaking").symbole);
            const ereignis = folge.takt(T);
            if (ereignis?.art === "zeigen") {
                const punkte = symbolPunkte(ereignis.id, BILD_MOTEN);
                if (punkte) {
                    // NB: the world's figure stands in front of the dust: the picture goes where it stays in view.
                    const rahmen = bildRahmen(W, H, kastenAufLeinwand(c, ".welt .welt-figur"), kastenAufLeinwand(c, ".welt-werkzeuge")?.unten ?? 0);
                    s.binden(punkte, W, H, rahmen);
                    c.dataset.bild = ereignis.id;
                    c.dataset.bildRahmen = JSON.stringify({ x: Math.round(rahmen.x), y: Math.round(rahmen.y), m: Math.round(rahmen.m) });
                } else folge.ueberspringen();
            } else if (ereignis?.art === "ende") {
                s.loslassen();
                delete c.dataset.bild;
                delete c.dataset.bildRahmen;
            }

            ctx.clearRect(0, 0, W, H);
            const glanz = ctx.createRadialGradient(W / 2, 0.7 * H, 0, W / 2, 0.7 * H, 0.7 * Math.max(W, H));
            glanz.addColorStop(0, css(farbe, 0.16));
            glanz.addColorStop(1, css(farbe, 0));
            ctx.fillStyle = glanz;
            ctx.fillRect(0, 0, W, H);

            s.schritt(dt, T, W, H);
            ctx.fillStyle = css(farbe, 0.22);
            quadrate(() => true, (i) => s.groesse[i]! * (s.ziel[i] ? 3.4 : 2.6));
            ctx.fillStyle = css(licht, 0.55);
            quadrate((i) => !s.ziel[i], (i) => s.groesse[i]! * 1.05 * (0.7 + 0.3 * (0.55 + 0.45 * Math.sin(T * s.tempo[i]! + s.phase[i]!))));
            ctx.fillStyle = css(licht, 1);
            quadrate((i) => s.ziel[i] === 1, (i) => s.groesse[i]! * 1.7);
        };
        const groesse = () => {
            neuMessen = true;
        };
        window.addEventListener("resize", groesse);
        raf = requestAnimationFrame(bild);
        return () => {
            cancelAnimationFrame(raf);
            window.removeEventListener("resize", groesse);
            delete c.dataset.bild;
        };
    }, [figur]);

    return <canvas ref={ref} className="sternenstaub-hintergrund" aria-hidden="true" />;
}
