// The speech sphere: a glow of particles in the figure's colour behind the figure (and a front canvas for
// the pictures), stirred by the conversation.
import { useEffect, useRef } from "react";
import { css, figurFarbe, partikelFarbe } from "../../shared/figurFarben";
import { klangQuelle } from "../../shared/klangQuelle";
import { useAppStore } from "../../store/appStore";
import { Teilchen } from "./teilchen";

export interface SprechKugelProps {
    figur?: string;
    seite?: number;
    className?: string;
}

/** The drive (loudness) the sphere aims for at time t. */
export function antriebZiel(t: number, zustand: { hoert: boolean; spricht: boolean; denkt: boolean; mikroPegel: number; stimmPegel: number | null }): number {
    if (zustand.hoert && !zustand.spricht && !zustand.denkt) return Math.min(1, 1.3 * zustand.mikroPegel);
    if (zustand.spricht || zustand.stimmPegel !== null) {
        const welle = Math.max(0, 0.2 + 0.2 * Math.sin(6.3 * t) + 0.1 * Math.sin(15.1 * t) + 0.08 * Math.sin(2.1 * t));
        return zustand.stimmPegel !== null ? Math.max(welle, 1.3 * zustand.stimmPegel) : welle;
    }
    if (zustand.denkt) return 0.12 + 0.08 * Math.sin(2.4 * t);
    return 0;
}

const SATZ = /[^.!?]*[.!?]/g;

export function SprechKugel({ figur, seite = 560, className = "chladni-kugel" }: SprechKugelProps) {
    const hinten = useRef<HTMLCanvasElement>(null);
    const vorn = useRef<HTMLCanvasElement>(null);
    const storeFigur = useAppStore((s) => s.companion);
    const f = figur ?? storeFigur;

    useEffect(() => {
        const c = hinten.current;
        const ctx = c?.getContext("2d");
        if (!c || !ctx) return;
        const teilchen = new Teilchen();
        const farbe = figurFarbe(f);
        const pFarbe = partikelFarbe(f);
        let antrieb = 0;
        let glanz = 0.16;
        let stimmGlatt = 0;
        let zaehler = 0;
        let letzt = performance.now();
        let gelesen = new Map(useAppStore.getState().messages.map((m) => [m.id, m.content.length]));
        let raf = 0;

        const lesen = (aktiv: boolean) => {
            const msgs = useAppStore.getState().messages.slice(-3);
            for (const m of msgs) {
                const bis = aktiv && m === msgs.at(-1) ? Math.max(m.content.lastIndexOf(" "), m.content.lastIndexOf("\n")) : m.content.length;
                const ab = gelesen.get(m.id) ?? 0;
                if (bis <= ab) continue;
                const neu = m.content.slice(ab, bis);
                gelesen.set(m.id, bis);
                const saetze = neu.match(SATZ);
                const letzter = saetze?.at(-1)?.trim();
                if (letzter) teilchen.muster(letzter);
            }
            if (gelesen.size > 200) gelesen = new Map([...gelesen].slice(-50));
        };

        const bild = (jetzt: number) => {
            raf = requestAnimationFrame(bild);
            if (document.hidden) return;
            const s = useAppStore.getState();
            const mikro = klangQuelle.mikrofon();
            const stimme = klangQuelle.stimme();
            const spricht = s.activity === "speaking";
            const denkt = s.activity === "thinking";
            const hoert = !!mikro && !spricht && !denkt;
            const ruhig = !spricht && !denkt && !hoert;
            zaehler++;
            if (zaehler % (ruhig ? 8 : 2) !== 0) return;
            const dt = Math.min(0.1, Math.max(0.001, (jetzt - letzt) / 1000));
            letzt = jetzt;
            const t = jetzt / 1000;
            if (stimme) stimmGlatt += (stimme.pegel - stimmGlatt) * Math.min(1, 14 * dt);
            const ziel = antriebZiel(t, { hoert, spricht, denkt, mikroPegel: mikro?.pegel ?? 0, stimmPegel: stimme ? stimmGlatt : null });
            antrieb += (ziel - antrieb) * Math.min(1, 14 * dt);
            glanz += ((hoert ? 1 : spricht ? 0.62 : denkt ? 0.4 : 0.16) - glanz) * 0.12;
            lesen(spricht || denkt);

            ctx.clearRect(0, 0, c.width, c.height);
            if (!s.partikelAn) return;
            teilchen.schritt(antrieb, t, dt, denkt);
            const mitte = seite / 2;
            const r = ((seite * 150) / 560) * (1 + 0.02 + antrieb * (hoert ? 0.5 : 0.22));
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
            const g = Math.max(1.5, r / 95);
            ctx.fillStyle = css(pFarbe, Math.min(1, 0.38 + 0.6 * glanz));
            for (let i = 0; i < teilchen.anzahl; i++)
                ctx.fillRect(mitte + teilchen.x[i]! * r - g / 2, mitte + teilchen.y[i]! * r - g / 2, g, g);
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
