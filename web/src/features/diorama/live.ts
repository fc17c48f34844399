// The live diorama in a canvas: the island floating in front of its sky. Its motion is slow, so it is drawn at
// the ambient rate (15 a second) at a pixel ratio of at most 1.5, never while the page is hidden or the canvas
// not shown. Under reduced motion (the system's wish or the calm flag) one still frame is drawn, and again
// after each window resize. The canvas counts its drawn frames in `data-bilder`.
import * as THREE from "three";
import { Bildtakt, RUHE_FPS } from "../../shared/bildtakt";
import { lichtRuhig, wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { bewegerBauen } from "./bewegen";
import { dioramaSzene, kameraBauen, KAMERA, szeneFreigeben } from "./himmel";

export const MAX_BILDER_PRO_S = RUHE_FPS;
export const MAX_PIXEL_VERHAELTNIS = 1.5;
export const MAX_SCHRITT_S = 0.1;

export interface DioramaLive {
    stoppe: () => void;
}

/** Camera distance for an aspect: narrow canvases move the camera back so the island still fits. */
export const kameraAbstand = (seitenverhaeltnis: number) => KAMERA.abstand * 1.3 * Math.max(1, 1.45 / seitenverhaeltnis);

export function dioramaLive(canvas: HTMLCanvasElement, label: string, seed: string, offset: readonly [number, number] = [0.1, -0.1]): DioramaLive {
    const renderer = new THREE.WebGLRenderer({ canvas, antialias: true });
    renderer.outputColorSpace = THREE.SRGBColorSpace;
    const teile = dioramaSzene(label, seed);
    const kamera = kameraBauen(1);
    const bewegen = bewegerBauen(teile);
    const still = lichtRuhig() || wenigerBewegungGewuenscht();
    let breite = 0;
    let hoehe = 0;
    let uhr = 0;
    let letztes: number | null = null;
    let raf = 0;
    let aus = false;
    const takt = new Bildtakt({ leinwand: canvas });

    const anpassen = () => {
        const w = canvas.clientWidth;
        const h = canvas.clientHeight;
        if (w === breite && h === hoehe) return;
        breite = w;
        hoehe = h;
        renderer.setPixelRatio(Math.min(globalThis.devicePixelRatio || 1, MAX_PIXEL_VERHAELTNIS));
        renderer.setSize(w, h, false);
        const verhaeltnis = w / Math.max(1, h);
        const d = kameraAbstand(verhaeltnis);
        kamera.aspect = verhaeltnis;
        kamera.position.set(0, (KAMERA.hoehe * d) / KAMERA.abstand, d);
        kamera.lookAt(KAMERA.ziel);
        kamera.setViewOffset(w, h, offset[0] * w, offset[1] * h, w, h);
        kamera.updateProjectionMatrix();
    };
    const zeichnen = () => {
        anpassen();
        renderer.render(teile.szene, kamera);
        takt.gezeichnetBei(performance.now());
    };

    const bild = (jetzt: number) => {
        if (aus) return;
        raf = requestAnimationFrame(bild);
        if (!takt.sichtbar()) {
            letztes = null;
            return;
        }
        if (!takt.faellig(jetzt, MAX_BILDER_PRO_S)) return;
        const dt = letztes === null ? 0 : Math.min(MAX_SCHRITT_S, (jetzt - letztes) / 1000);
        letztes = jetzt;
        uhr += dt;
        bewegen(uhr, dt);
        zeichnen();
    };

    const neuGroesse = () => {
        if (!aus) zeichnen();
    };
    if (still) {
        zeichnen();
        window.addEventListener("resize", neuGroesse);
    } else raf = requestAnimationFrame(bild);

    return {
        stoppe: () => {
            if (aus) return;
            aus = true;
            cancelAnimationFrame(raf);
            window.removeEventListener("resize", neuGroesse);
            szeneFreigeben(teile.szene);
            renderer.dispose();
            renderer.forceContextLoss();
        },
    };
}
