// The dots drifting through the overlay behind the navigation: outward after scrolling down, inward after
// scrolling up, faster and brighter for a moment after each wheel step. Their slow drift is drawn at the
// ambient rate; a wheel step draws every frame until its push has faded.
import { useEffect, useRef } from "react";
import { Bildtakt, RUHE_FPS, Sicht } from "../../shared/bildtakt";
import { orbitLayout } from "./spirale";

interface Punkt {
    w: number;
    r: number;
    tempo: number;
    groesse: number;
    hell: number;
}

const schub = { wert: 0, richtung: 1 };

/** Every wheel event drives the dots for a moment in its direction. */
export function partikelSchub(richtung: 1 | -1): void {
    schub.wert = Math.min(1, schub.wert + 0.34);
    schub.richtung = richtung;
}

const neuerPunkt = (r = Math.random()): Punkt => ({
    w: Math.random() * Math.PI * 2,
    r,
    tempo: 0.0006 + Math.random() * 0.0014,
    groesse: 0.6 + Math.random() * 1.6,
    hell: 0.18 + Math.random() * 0.45,
});

export function OrbitPartikel() {
    const leinwand = useRef<HTMLCanvasElement>(null);
    useEffect(() => {
        const c = leinwand.current;
        const g = c?.getContext("2d");
        if (!c || !g) return;
        const punkte = Array.from({ length: orbitLayout.partikel.anzahl }, () => neuerPunkt());
        const takt = new Bildtakt({ leinwand: c });
        let frame = 0;
        let letzt: number | null = null;
        const malen = (jetzt: number) => {
            frame = requestAnimationFrame(malen);
            if (schub.wert > 0.01) takt.wecken(jetzt, 20, Sicht.Bleibt);
            if (!takt.faellig(jetzt, RUHE_FPS)) {
                if (!takt.sichtbar()) letzt = null;
                return;
            }
            // The drift was made for 60 frames a second; at a lower rate each frame moves further.
            const n = letzt === null ? 1 : Math.min(6, Math.max(0.25, ((jetzt - letzt) * 60) / 1000));
            letzt = jetzt;
            takt.gezeichnetBei(jetzt);
            if (c.width !== c.clientWidth) c.width = c.clientWidth;
            if (c.height !== c.clientHeight) c.height = c.clientHeight;
            const b = c.width;
            const h = c.height;
            const mx = b / 2;
            const my = h / 2 + 90;
            const radius = Math.hypot(b, h) / 2;
            g.clearRect(0, 0, b, h);
            g.fillStyle = "#7fb7ff";
            for (const p of punkte) {
                p.r += n * p.tempo * orbitLayout.partikel.tempo * (1 + 7 * schub.wert) * schub.richtung;
                if (p.r > 1) Object.assign(p, neuerPunkt(0.04));
                else if (p.r < 0.03) Object.assign(p, neuerPunkt(1));
                const aus = p.r > 0.82 ? Math.max(0, (1 - p.r) / 0.18) : 1;
                g.globalAlpha = p.hell * aus * (0.55 + 0.45 * schub.wert);
                g.beginPath();
                g.arc(mx + Math.cos(p.w) * p.r * radius, my + Math.sin(p.w) * p.r * radius, p.groesse, 0, Math.PI * 2);
                g.fill();
            }
            schub.wert *= Math.pow(0.94, n);
        };
        frame = requestAnimationFrame(malen);
        return () => cancelAnimationFrame(frame);
    }, []);
    return <canvas ref={leinwand} className="orbit-partikel" aria-hidden />;
}
