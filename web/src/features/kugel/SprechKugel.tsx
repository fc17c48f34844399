// The speech sphere: a glow of particles in the figure's colour behind the figure (and a front canvas for
// the pictures), stirred by the conversation. The front canvas names the picture it shows (`data-bild`) and
// marks it `data-voll` once the particles have gathered into it. Nothing is drawn while the sphere is not
// shown; the back canvas counts its drawn frames in `data-bilder`.
import { useEffect, useRef } from "react";
import { Bildtakt } from "../../shared/bildtakt";
import { css, figurFarbe, partikelFarbe, wellenFarbe, type Rgb } from "../../shared/figurFarben";
import { klangQuelle } from "../../shared/klangQuelle";
import { useAppStore } from "../../store/appStore";
import { symbolPunkte } from "../../shared/symbole/raster";
import { BildFolge, ChatLeser } from "./bilder";
import { Teilchen } from "./teilchen";
import { ringeZeichnen, Wellen } from "./wellen";

export interface SprechKugelProps {
    figur?: string;
    seite?: number;
    className?: string;
}

/** The drive (loudness) the sphere aims for at time t. */
/**
 * The front canvas while a picture forms: a glow behind every third particle, then the particles smaller,
 * every fourth left out in a pattern that moves on every 33 ms with small offsets (a sparkle).
 */
function funkeln(
    ctx: CanvasRenderingContext2D,
    teilchen: Teilchen,
    mitte: number,
    r: number,
    g: number,
    staerke: number,
    jetzt: number,
    farbe: Rgb,
    pFarbe: Rgb,
): void {
    const gross = 3.4 * g;
    ctx.save();
    ctx.globalCompositeOperation = "lighter";
    ctx.fillStyle = css(farbe, 0.1 * staerke);
    for (let i = 0; i < teilchen.anzahl; i += 3)
        ctx.fillRect(mitte + teilchen.x[i]! * r - gross / 2, mitte + teilchen.y[i]! * r - gross / 2, gross, gross);
    ctx.restore();
    const klein = Math.max(1.1, 0.62 * g);
    const takt = Math.floor(jetzt / 33);
    ctx.fillStyle = css(pFarbe, 0.62 * staerke);
    for (let i = 0; i < teilchen.anzahl; i++) {
        if ((i + takt) % 4 === 0) continue;
        const dx = (((i * 7 + takt) % 3) - 1) * 0.6;
        const dy = (((i * 5 + takt) % 3) - 1) * 0.6;
        ctx.fillRect(mitte + teilchen.x[i]! * r - klein / 2 + dx, mitte + teilchen.y[i]! * r - klein / 2 + dy, klein, klein);
    }
}

export function antriebZiel(t: number, zustand: { hoert: boolean; spricht: boolean; denkt: boolean; mikroPegel: number; stimmPegel: number | null }): number {
    if (zustand.hoert && !zustand.spricht && !zustand.denkt) return Math.min(1, 1.3 * zustand.mikroPegel);
    if (zustand.spricht || zustand.stimmPegel !== null) {
        const welle = Math.max(0, 0.2 + 0.2 * Math.sin(6.3 * t) + 0.1 * Math.sin(15.1 * t) + 0.08 * Math.sin(2.1 * t));
        return zustand.stimmPegel !== null ? Math.max(welle, 1.3 * zustand.stimmPegel) : welle;
    }
    if (zustand.denkt) return 0.12 + 0.08 * Math.sin(2.4 * t);
    return 0;
}

export function SprechKugel({ figur, seite = 560, className = "chladni-kugel" }: SprechKugelProps) {
    const hinten = useRef<HTMLCanvasElement>(null);
    const vorn = useRef<HTMLCanvasElement>(null);
    const storeFigur = useAppStore((s) => s.companion);
    const f = figur ?? storeFigur;

    useEffect(() => {
        const c = hinten.current;
        const ctx = c?.getContext("2d");
        const cv = vorn.current;
        const vctx = cv?.getContext("2d");
        if (!c || !ctx || !cv || !vctx) return;
        const teilchen = new Teilchen();
        const wellen = new Wellen();
        const folge = new BildFolge();
        const leser = new ChatLeser(useAppStore.getState().messages);
        const farbe = figurFarbe(f);
        const pFarbe = partikelFarbe(f);
        const wFarbe = wellenFarbe(f);
        let antrieb = 0;
        let glanz = 0.16;
        let stimmGlatt = 0;
        let zaehler = 0;
        let letzt = performance.now();
        let raf = 0;
        const takt = new Bildtakt({ leinwand: c });
        // Whether each canvas holds anything: an empty one is not cleared again.
        let hintenBemalt = true;
        let vornBemalt = true;

        const bild = (jetzt: number) => {
            raf = requestAnimationFrame(bild);
            if (!takt.sichtbar()) return;
            const s = useAppStore.getState();
            const mikro = klangQuelle.mikrofon();
            const stimme = klangQuelle.stimme();
            const spricht = s.activity === "speaking";
            const denkt = s.activity === "thinking";
            const hoert = !!mikro && !spricht && !denkt;
            const zeigtBild = folge.aktuell !== null;
            const ruhig = !spricht && !denkt && !hoert && !zeigtBild;
            zaehler++;
            if (zaehler % (ruhig ? 8 : 2) !== 0) return;
            const dt = Math.min(0.1, Math.max(0.001, (jetzt - letzt) / 1000));
            letzt = jetzt;
            const t = jetzt / 1000;
            if (stimme) stimmGlatt += (stimme.pegel - stimmGlatt) * Math.min(1, 14 * dt);
            const ziel = antriebZiel(t, { hoert, spricht, denkt, mikroPegel: mikro?.pegel ?? 0, stimmPegel: stimme ? stimmGlatt : null });
            antrieb += (ziel - antrieb) * Math.min(1, 14 * dt);
            glanz += ((hoert ? 1 : zeigtBild ? 0.75 : spricht ? 0.62 : denkt ? 0.4 : 0.16) - glanz) * 0.12;

            const neu = leser.lesen(s.messages, spricht || denkt);
            folge.einreihen(neu.symbole);
            if (neu.satz) teilchen.muster(neu.satz);
            const ereignis = folge.takt(t);
            if (ereignis?.art === "zeigen") {
                const punkte = symbolPunkte(ereignis.id, teilchen.anzahl);
                if (punkte) {
                    teilchen.bildZeigen(punkte);
                    cv.dataset.bild = ereignis.id;
                } else folge.ueberspringen();
            } else if (ereignis?.art === "ende") {
                teilchen.bildLoslassen();
                delete cv.dataset.bild;
            }

            if (hintenBemalt) ctx.clearRect(0, 0, c.width, c.height);
            if (vornBemalt) vctx.clearRect(0, 0, cv.width, cv.height);
            hintenBemalt = vornBemalt = false;
            if (!s.partikelAn && !s.wellenAn) return;
            hintenBemalt = true;
            takt.gezeichnetBei(jetzt);
            const mitte = seite / 2;
            const r = ((seite * 150) / 560) * (1 + 0.02 + antrieb * (hoert ? 0.5 : 0.22));
            if (s.partikelAn) {
                teilchen.schritt(antrieb, t, dt, denkt);
                // NB: published for the page's tests and tools, written only when it changes.
                const voll = teilchen.bildStaerke > 0.95 && cv.dataset.bild !== undefined;
                if (voll !== (cv.dataset.voll !== undefined)) {
                    if (voll) cv.dataset.voll = "";
                    else delete cv.dataset.voll;
                }
                const halo = ctx.createRadialGradient(mitte, mitte, 0, mitte, mitte, 1.8 * r);
                halo.addColorStop(0.25, css(farbe, 0.5 * glanz));
                halo.addColorStop(0.62, css(farbe, 0.18 * glanz));
                halo.addColorStop(1, css(farbe, 0));
                ctx.fillStyle = halo;
                ctx.fillRect(0, 0, seite, seite);
                const kugel = ctx.createRadialGradient(mitte - 0.25 * r, mitte - 0.3 * r, 0, mitte, mitte, r);
                kugel.addColorStop(0, css(farbe, 0.16 * glanz));
                kugel.addColorStop(1, css(farbe, 0.3 * glanz));
                ctx.fillStyle = kugel;
                ctx.beginPath();
                ctx.arc(mitte, mitte, r, 0, 2 * Math.PI);
                ctx.fill();
            }
            if (s.wellenAn) {
                const nutzerSpricht = !!mikro?.spricht && hoert;
                const amplitude = nutzerSpricht ? (mikro?.pegel ?? 0) * 1.3 : antrieb;
                wellen.takt(t, {
                    hoertZu: nutzerSpricht,
                    spricht: spricht || stimme !== null,
                    amplitude,
                    tonhoehe: (nutzerSpricht ? mikro?.tonhoehe : stimme?.tonhoehe) ?? null,
                });
                const box = c.getBoundingClientRect();
                const mx = box.left + box.width / 2;
                const my = box.top + box.height / 2;
                const rand = Math.min(mx, my, window.innerWidth - mx, window.innerHeight - my) - 8;
                const grenze = Math.max(Math.min(1.35 * r, rand), 0.3 * r + 24);
                ringeZeichnen(ctx, wellen.ringe, t, mitte, mitte, r, grenze, amplitude, wFarbe);
            }
            if (!s.partikelAn) return;
            const staerke = teilchen.bildStaerke;
            const g = Math.max(1.5, r / 95);
            ctx.fillStyle = css(pFarbe, Math.min(1, 0.38 + 0.6 * glanz) * (1 - Math.min(1, 1.1 * staerke)));
            for (let i = 0; i < teilchen.anzahl; i++)
                ctx.fillRect(mitte + teilchen.x[i]! * r - g / 2, mitte + teilchen.y[i]! * r - g / 2, g, g);
            if (staerke > 0.02) {
                funkeln(vctx, teilchen, mitte, r, g, staerke, jetzt, farbe, pFarbe);
                vornBemalt = true;
            }
        };
        raf = requestAnimationFrame(bild);
        return () => cancelAnimationFrame(raf);
    }, [f, seite]);

    return (
        <>
            <canvas ref={hinten} className={className} width={seite} height={seite} style={{ width: seite, height: seite }} />
            <canvas ref={vorn} className={`${className} vorn`} width={seite} height={seite} style={{ width: seite, height: seite }} />
        </>
    );
}
