// The dots drifting through the overlay behind the navigation: outward after scrolling down, inward after
// scrolling up, faster and brighter for a moment after each wheel step.
import { useEffect, useRef } from "react";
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
        let frame = 0;
        const malen = () => {
            const b = (c.width = c.clientWidth);
            const h = (c.height = c.clientHeight);
            const mx = b / 2;
            const my = h / 2 + 90;
            const radius = Math.hypot(b, h) / 2;
            g.clearRect(0, 0, b, h);
            g.fillStyle = "#7fb7ff";
            for (const p of punkte) {
                p.r += p.tempo * orbitLayout.partikel.tempo * (1 + 7 * schub.wert) * schub.richtung;
                if (p.r > 1) Object.assign(p, neuerPunkt(0.04));
                else if (p.r < 0.03) Object.assign(p, neuerPunkt(1));
                const aus = p.r > 0.82 ? Math.max(0, (1 - p.r) / 0.18) : 1;
                g.globalAlpha = p.hell * aus * (0.55 + 0.45 * schub.wert);
                g.beginPath();
                g.arc(mx + Math.cos(p.w) * p.r * radius, my + Math.sin(p.w) * p.r * radius, p.groesse, 0, Math.PI * 2);
                g.fill();
            }
            schub.wert *= 0.94;
            frame = requestAnimationFrame(malen);
        };
        frame = requestAnimationFrame(malen);
        return () => cancelAnimationFrame(frame);
    }, []);
    return <canvas ref={leinwand} className="orbit-partikel" aria-hidden />;
}
