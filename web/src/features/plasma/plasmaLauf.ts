// One run of the plasma glow's drawing loop: canvas size, pointer, strength and pacing, the figure's centre
// from its picture, the dock tile and navigation point, and a fresh set of threads. Ends with every listener.
// At rest and untouched the threads only drift, so the glow is drawn at the slow ambient rate; nothing is
// drawn while the canvas is not shown. The canvas counts its drawn frames in `data-bilder`.
import { Bildtakt } from "../../shared/bildtakt";
import { klangQuelle } from "../../shared/klangQuelle";
import { useAppStore } from "../../store/appStore";
import {
    frameAbstand,
    glimmRadius,
    naechsteStaerke,
    PlasmaFaeden,
    plasmaFarben,
    RUHE,
    schwerpunkt,
    zeigerZiel,
    zielStaerke,
    zuWert,
    type Punkt,
    type Zauber,
    type Zeiger,
} from "./plasmaFaeden";

export const PIXEL_MAX = 1.5;
/** Frames a second while the glow rests untouched: its threads drift by a few degrees a second. */
export const RUHE_BILDER = 10;

// The centre of a picture's opaque pixels by address: null while loading, after a failure or when none is opaque.
const schwerpunkte = new Map<string, Punkt | null>();

/** The cached centroid; the first request starts loading the picture once and answers nothing. */
export function bildSchwerpunkt(url: string): Punkt | null | undefined {
    if (schwerpunkte.has(url)) return schwerpunkte.get(url);
    schwerpunkte.set(url, null);
    const bild = new Image();
    bild.crossOrigin = "anonymous";
    bild.onload = () => {
        try {
            const w = 64;
            const h = Math.max(8, Math.round((64 * bild.naturalHeight) / Math.max(1, bild.naturalWidth)));
            const c = document.createElement("canvas");
            c.width = w;
            c.height = h;
            const ctx = c.getContext("2d");
            if (!ctx) return;
            ctx.drawImage(bild, 0, 0, w, h);
            schwerpunkte.set(url, schwerpunkt(ctx.getImageData(0, 0, w, h).data, w, h));
        } catch {
            schwerpunkte.set(url, null);
        }
    };
    bild.onerror = () => schwerpunkte.set(url, null);
    bild.src = url;
    return undefined;
}

/** The figure's picture in the overlay: a pose picture or the flip book's current frame. */
const FIGUR_BILD = ".dancer .pose, .figur .figur-bild";
const WELT_BILD = ".welt-begleiter .welt-bild";
const NAV_JETZT = "[data-jetzt='1']";
const DOCK_AKTIV = ".char-thumb.active";

/** Where the world view's pointer aim points, once that view provides it. */
export const zielVorhersage: { ziel: () => DOMRect | null } = { ziel: () => null };

function sichtbar(el: Element | null): DOMRect | null {
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return r.width > 0 || r.height > 0 ? r : null;
}

export function starteLauf(canvas: HTMLCanvasElement, ctx: CanvasRenderingContext2D, figur: string, ahnungAn: boolean): () => void {
    const faeden = new PlasmaFaeden();
    const { farbe } = plasmaFarben(figur);
    let zeiger: Zeiger | null = null;
    let staerke = RUHE;
    let mitte: Punkt | null = null;
    let kopf: Punkt | null = null;
    let kopfAn = 0;
    let nav: Punkt | null = null;
    let navAn = 0;
    let letztesBild = 0;
    let letzteZeit = performance.now();
    let groesseNeu = true;
    let ratio = 1;
    let frame = 0;
    const takt = new Bildtakt({ leinwand: canvas });

    const bewegt = (e: PointerEvent, gedrueckt?: boolean) => {
        takt.wecken();
        zeiger = { x: e.clientX, y: e.clientY, zeit: performance.now() / 1000, gedrueckt: gedrueckt ?? zeiger?.gedrueckt ?? false, drin: true };
    };
    const hoerer: [EventTarget, string, EventListener][] = [
        [window, "pointermove", ((e: PointerEvent) => bewegt(e)) as EventListener],
        [window, "pointerdown", ((e: PointerEvent) => bewegt(e, true)) as EventListener],
        [window, "pointerup", () => zeiger && (zeiger.gedrueckt = false)],
        [window, "pointercancel", () => zeiger && (zeiger.gedrueckt = false)],
        [window, "blur", () => zeiger && (zeiger.gedrueckt = false)],
        [
            document,
            "pointerout",
            ((e: PointerEvent) => {
                if (!e.relatedTarget && zeiger) zeiger.drin = false;
            }) as EventListener,
        ],
    ];
    for (const [ziel, name, h] of hoerer) ziel.addEventListener(name, h, { passive: true });
    const beobachter = new ResizeObserver(() => (groesseNeu = true));
    beobachter.observe(canvas);

    const groesse = () => {
        ratio = Math.min(PIXEL_MAX, window.devicePixelRatio || 1);
        const r = canvas.getBoundingClientRect();
        canvas.width = Math.round(r.width * ratio);
        canvas.height = Math.round(r.height * ratio);
        groesseNeu = false;
    };

    const bild = (jetzt: number) => {
        frame = requestAnimationFrame(bild);
        if (!takt.sichtbar()) {
            letzteZeit = jetzt;
            return;
        }
        const st = useAppStore.getState();
        const mik = klangQuelle.mikrofon();
        const ziel = zielStaerke({
            activity: st.activity,
            providerStatus: st.providerStatus,
            micAktiv: st.micAktiv,
            micSpricht: st.micSpricht,
            stimme: klangQuelle.stimme()?.pegel ?? null,
            mikrofon: mik?.pegel ?? 0,
        });
        const neu = groesseNeu;
        if (!neu && jetzt - letztesBild < frameAbstand(ziel)) return;
        // At rest: the strength has reached its low target and nothing stirs the threads.
        const ruht = ziel <= 0.1 && Math.abs(staerke - ziel) < 0.005 && !takt.wach(jetzt);
        if (!neu && ruht && !takt.faellig(jetzt, RUHE_BILDER)) return;
        takt.gezeichnetBei(jetzt);
        if (neu) groesse();
        const dt = Math.min(0.1, Math.max(0.001, (jetzt - letzteZeit) / 1000));
        letzteZeit = jetzt;
        letztesBild = jetzt;
        staerke = naechsteStaerke(staerke, ziel, dt);

        if (canvas.width < 2 || canvas.height < 2) return;
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.clearRect(0, 0, canvas.width, canvas.height);
        ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
        const rand = canvas.getBoundingClientRect();

        // Centre, core radius and height from the world companion or the overlay figure.
        let gemessen: Punkt;
        let r0: number;
        let h: number;
        const welt = document.querySelector<HTMLElement>(WELT_BILD);
        const weltRect = sichtbar(welt);
        const jetztPunkt = sichtbar(document.querySelector(NAV_JETZT));
        const mitWelt = weltRect !== null && weltRect.height > 20;
        if (mitWelt) {
            h = weltRect.height;
            if (jetztPunkt && jetztPunkt.width > 4) {
                gemessen = { x: jetztPunkt.left + jetztPunkt.width / 2, y: jetztPunkt.top + jetztPunkt.height / 2 };
                r0 = jetztPunkt.width / 2 + 3;
            } else {
                gemessen = { x: weltRect.left + weltRect.width / 2, y: weltRect.bottom - weltRect.height / 2 };
                r0 = 0.1 * h;
            }
        } else {
            const el = document.querySelector(FIGUR_BILD);
            const r = sichtbar(el);
            if (!r || r.height < 20) return;
            h = r.height;
            r0 = 0.1 * h;
            const url = el instanceof HTMLImageElement ? el.currentSrc || el.src : null;
            const sp = url ? bildSchwerpunkt(url) : null;
            gemessen = sp ? { x: r.left + r.width * sp.x, y: r.top + r.height * Math.max(0.2, sp.y - 0.02) } : { x: r.left + r.width / 2, y: r.bottom - 0.58 * h };
        }
        gemessen = { x: gemessen.x - rand.left, y: gemessen.y - rand.top };
        mitte = mitte ? { x: zuWert(mitte.x, gemessen.x, dt * 7), y: zuWert(mitte.y, gemessen.y, dt * 7) } : gemessen;

        const pz = ahnungAn ? zeigerZiel(zeiger, jetzt / 1000, rand) : null;

        const tile = sichtbar(document.querySelector(DOCK_AKTIV));
        if (tile && tile.width > 0) kopf = { x: tile.left + tile.width / 2 - rand.left, y: tile.top + tile.height / 2 - rand.top };
        kopfAn = zuWert(kopfAn, tile && tile.width > 0 ? 1 : 0, dt * 6);

        faeden.schritt(dt, staerke, pz, mitte);

        if (!mitWelt) {
            if (jetztPunkt && jetztPunkt.width > 4) nav = { x: jetztPunkt.left + jetztPunkt.width / 2 - rand.left, y: jetztPunkt.top + jetztPunkt.height / 2 - rand.top };
            navAn = zuWert(navAn, jetztPunkt && jetztPunkt.width > 4 ? 1 : 0, dt * 5);
        } else navAn = zuWert(navAn, 0, dt * 5);

        let zauber: Zauber | null = null;
        const vorhersage = mitWelt && ahnungAn ? zielVorhersage.ziel() : null;
        if (vorhersage && weltRect) {
            zauber = {
                von: { x: weltRect.left + weltRect.width / 2 - rand.left, y: weltRect.top + 0.45 * weltRect.height - rand.top },
                nach: { x: vorhersage.left + vorhersage.width / 2 - rand.left, y: vorhersage.top + vorhersage.height / 2 - rand.top },
                breite: vorhersage.width,
                hoehe: vorhersage.height,
            };
        }

        faeden.zeichne(ctx, jetzt / 1000, dt, {
            mitte,
            r0,
            radius: glimmRadius(h, staerke),
            hoehe: h,
            farbe,
            staerke,
            breite: rand.width,
            flaeche: rand.height,
            kopf,
            kopfAn,
            nav,
            navAn,
            ziel: pz,
            zauber,
        });
    };
    frame = requestAnimationFrame(bild);

    return () => {
        cancelAnimationFrame(frame);
        beobachter.disconnect();
        for (const [ziel, name, h] of hoerer) ziel.removeEventListener(name, h);
    };
}
