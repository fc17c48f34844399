// Ziru travelling along with the world companion: it reads the companion's status every frame, keeps behind or
// beside it and walks, runs or flies; hidden (and starting afresh) while the companion is not out.
import { useEffect, useRef } from "react";
import { begleiterStatus } from "../../shared/begleiterStatus";
import { wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { OMNI2D, omni2dVorladen } from "../figuren3d/omni2d";
import { bild, schritt, starten, type Unterwegs } from "./unterwegs";

function sitzPunkt(): { x: number; y: number } | null {
    const r = document.querySelector(".omni-figur")?.getBoundingClientRect();
    return r && r.width > 0 ? { x: r.left + r.width / 2, y: r.bottom } : null;
}

export function OmniUnterwegs() {
    const el = useRef<HTMLImageElement>(null);
    useEffect(() => {
        omni2dVorladen();
        let stand: Unterwegs | null = null;
        let vorher = 0;
        let id = 0;
        const frame = (jetzt: number) => {
            id = requestAnimationFrame(frame);
            const b = el.current;
            if (!b) return;
            const status = begleiterStatus();
            const dt = vorher ? Math.min(0.1, (jetzt - vorher) / 1000) : 0;
            vorher = jetzt;
            if (!status.aktiv) {
                stand = null;
                b.style.display = "none";
                return;
            }
            const umfeld = { breite: window.innerWidth, hoehe: window.innerHeight, reduziert: wenigerBewegungGewuenscht(), jetzt };
            stand = stand ? schritt(stand, status, dt, umfeld) : starten(status, umfeld, sitzPunkt());
            const z = bild(stand, status.hoehe, jetzt);
            const src =
                (stand.zustand === "fliegt" ? OMNI2D.fliegen[z.bild] : stand.zustand === "steht" ? OMNI2D.steht : OMNI2D.laufen[z.bild]) ?? OMNI2D.steht;
            if (!b.src.endsWith(src)) b.src = src;
            b.style.display = "";
            b.style.width = `${z.groesse}px`;
            b.style.height = `${z.groesse}px`;
            b.dataset.zustand = stand.zustand;
            const oben = stand.y + 0.04 * z.groesse - z.groesse - stand.hub;
            b.style.transform = `translate(${stand.x - z.groesse / 2}px, ${oben}px) scaleX(${stand.links ? -1 : 1}) rotate(${z.neigung}deg)`;
        };
        id = requestAnimationFrame(frame);
        return () => cancelAnimationFrame(id);
    }, []);
    return <img ref={el} className="omni-unterwegs" src={OMNI2D.steht} alt="" draggable={false} style={{ display: "none" }} />;
}
