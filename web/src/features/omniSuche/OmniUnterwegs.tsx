// Ziru travelling along with the world companion: it reads the companion's status every frame, keeps behind or
// beside it and walks, runs or flies; hidden (and starting afresh) while the companion is not out. Beside a 3D
// main figure it is the 3D Ziru, larger than the sprite.
import { useEffect, useRef, useState, type RefObject } from "react";
import { begleiterStatus } from "../../shared/begleiterStatus";
import { wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { useAppStore } from "../../store/appStore";
import { OMNI2D, omni2dVorladen } from "../figuren3d/omni2d";
import { bild, schritt, starten, type Unterwegs } from "./unterwegs";
import { UNTERWEGS_3D_FAKTOR, unterwegsPose, ziruIn3D } from "./ziru3d";
import { Ziru3DBild } from "./Ziru3DBild";

function sitzPunkt(): { x: number; y: number } | null {
    const r = document.querySelector(".omni-figur")?.getBoundingClientRect();
    return r && r.width > 0 ? { x: r.left + r.width / 2, y: r.bottom } : null;
}

export function OmniUnterwegs() {
    const el = useRef<HTMLElement>(null);
    const in3D = useAppStore((s) => ziruIn3D(s.companion));
    // The 3D model could not be loaded: the sprite stays.
    const [ohne3D, setOhne3D] = useState(false);
    const [pose3D, setPose3D] = useState(unterwegsPose("steht"));
    const pose3DRef = useRef(pose3D);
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
            let groesse = z.groesse;
            if (b instanceof HTMLImageElement) {
                const src =
                    (stand.zustand === "fliegt" ? OMNI2D.fliegen[z.bild] : stand.zustand === "steht" ? OMNI2D.steht : OMNI2D.laufen[z.bild]) ?? OMNI2D.steht;
                if (!b.src.endsWith(src)) b.src = src;
            } else {
                groesse *= UNTERWEGS_3D_FAKTOR;
                const pose = unterwegsPose(stand.zustand);
                if (pose3DRef.current !== pose) {
                    pose3DRef.current = pose;
                    setPose3D(pose);
                }
            }
            b.style.display = "";
            b.style.width = `${groesse}px`;
            b.style.height = `${groesse}px`;
            b.dataset.zustand = stand.zustand;
            const oben = stand.y + 0.04 * groesse - groesse - stand.hub;
            b.style.transform = `translate(${stand.x - groesse / 2}px, ${oben}px) scaleX(${stand.links ? -1 : 1}) rotate(${z.neigung}deg)`;
        };
        id = requestAnimationFrame(frame);
        return () => cancelAnimationFrame(id);
    }, []);
    if (in3D && !ohne3D)
        return (
            <div ref={el as RefObject<HTMLDivElement>} className="omni-unterwegs omni-3d" style={{ display: "none" }}>
                <Ziru3DBild pose={pose3D} onFehler={() => setOhne3D(true)} />
            </div>
        );
    return <img ref={el as RefObject<HTMLImageElement>} className="omni-unterwegs" src={OMNI2D.steht} alt="" draggable={false} style={{ display: "none" }} />;
}
