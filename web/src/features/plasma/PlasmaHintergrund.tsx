// The plasma glow behind the figure: a canvas covering its parent, drawn while the effect is on and the user
// does not prefer reduced motion; it starts afresh when the companion or a switch changes.
import { useEffect, useRef } from "react";
import { useAppStore } from "../../store/appStore";
import { starteLauf } from "./plasmaLauf";
import "./plasma.css";

const wenigerBewegung = () => window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false;

export function PlasmaHintergrund() {
    const plasmaAn = useAppStore((s) => s.plasmaAn);
    const ahnungAn = useAppStore((s) => s.ahnungAn);
    const companion = useAppStore((s) => s.companion);
    const ref = useRef<HTMLCanvasElement>(null);

    useEffect(() => {
        const c = ref.current;
        if (!c || !plasmaAn || wenigerBewegung()) return;
        const ctx = c.getContext("2d");
        if (!ctx) return;
        return starteLauf(c, ctx, companion, ahnungAn);
    }, [plasmaAn, ahnungAn, companion]);

    if (!plasmaAn) return null;
    return <canvas ref={ref} className="plasma-hintergrund" aria-hidden="true" />;
}
