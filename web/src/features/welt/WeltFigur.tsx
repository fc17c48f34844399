// The figure on the world view's stage: shifted by the board offset, dragged freely within the stage's bounds,
// smaller while parked at an edge; a double click sends it out to accompany the pointer.
import { useEffect, useRef, useState, type PointerEvent } from "react";
import { useShallow } from "zustand/react/shallow";
import { useAppStore } from "../../store/appStore";
import { FigurBild } from "../figur/OverlayFigur";
import { waehlePose } from "../figur/posenWahl";
import { klangQuelle } from "../../shared/klangQuelle";
import { SprechKugel } from "../kugel/SprechKugel";
import { buehnenBreite } from "../../shared/weltRaum";
import { istGeparkt, klemmeOffset } from "./buehne";

/** Movement after which a press is a drag and not a click. */
const ZIEH_SCHWELLE = 4;

/** The window's inner size, following its changes. */
export function useFensterMass(): { w: number; h: number } {
    const [mass, setMass] = useState({ w: window.innerWidth, h: window.innerHeight });
    useEffect(() => {
        const neu = () => setMass({ w: window.innerWidth, h: window.innerHeight });
        window.addEventListener("resize", neu);
        return () => window.removeEventListener("resize", neu);
    }, []);
    return mass;
}

export function WeltFigur({ onBegleiten }: { onBegleiten: () => void }) {
    const s = useAppStore(
        useShallow((x) => ({
            companion: x.companion,
            activity: x.activity,
            actionPose: x.actionPose,
            blickLinks: x.blickLinks,
            offset: x.boardOffset,
            dragging: x.dragging,
            galerieOffen: x.galerieOffen,
        })),
    );
    const { w: fensterB, h } = useFensterMass();
    const w = buehnenBreite(fensterB, s.galerieOffen);
    const druck = useRef<{ px: number; py: number; ox: number; oy: number; weit: boolean } | null>(null);
    const geparkt = istGeparkt(s.offset, w, h);
    const pose = waehlePose({ figur: s.companion, mode: "open", activity: s.activity, actionPose: s.actionPose, nutzerSpricht: !!klangQuelle.mikrofon()?.spricht });

    const runter = (e: PointerEvent<HTMLDivElement>) => {
        if (e.button !== 0) return;
        e.currentTarget.setPointerCapture(e.pointerId);
        druck.current = { px: e.clientX, py: e.clientY, ox: s.offset.x, oy: s.offset.y, weit: false };
    };
    const bewegen = (e: PointerEvent<HTMLDivElement>) => {
        const d = druck.current;
        if (!d) return;
        const dx = e.clientX - d.px;
        const dy = e.clientY - d.py;
        if (!d.weit && Math.hypot(dx, dy) <= ZIEH_SCHWELLE) return;
        const st = useAppStore.getState();
        if (!d.weit) st.setDragging(true);
        d.weit = true;
        st.setBoardOffset(klemmeOffset(d.ox + dx, d.oy + dy, buehnenBreite(window.innerWidth, st.galerieOffen), window.innerHeight));
    };
    const hoch = () => {
        if (druck.current?.weit) useAppStore.getState().setDragging(false);
        druck.current = null;
    };

    return (
        <div
            className={`figur welt-figur${geparkt ? " geparkt" : ""}${s.dragging ? " zieht" : ""}${s.blickLinks ? " blick-links" : ""}`}
            aria-label={s.companion}
            data-pose={pose}
            data-geparkt={geparkt ? "1" : "0"}
            style={{ transform: `translate(${s.offset.x}px, ${s.offset.y}px)${geparkt ? " scale(0.62)" : ""}` }}
            onPointerDown={runter}
            onPointerMove={bewegen}
            onPointerUp={hoch}
            onPointerCancel={hoch}
            onDoubleClick={onBegleiten}
        >
            <SprechKugel />
            <FigurBild figur={s.companion} pose={pose} />
        </div>
    );
}
