// The onboarding's header: it drags the window, shows the logo, the step dots (or the quick step) and the
// brain's progress or the lock of a local application.
import type { PointerEvent as ReactPointerEvent } from "react";
import { useShallow } from "zustand/react/shallow";
import { getCurrentWindow, PhysicalPosition } from "../../bridge";
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { brainSetup, einrichtungLaeuft } from "../modelle/gehirn";

export const SCHRITTE = 5;

/** Moves the window with the pointer while the header is held. */
function ziehen(e: ReactPointerEvent<HTMLElement>): void {
    if (e.button !== 0 || (e.target as Element).closest("button, input, select, a")) return;
    const w = getCurrentWindow();
    const start = { x: e.screenX, y: e.screenY };
    const skala = window.devicePixelRatio || 1;
    const el = e.currentTarget;
    el.setPointerCapture(e.pointerId);
    let basis: { x: number; y: number } | null = null;
    void w.outerPosition().then((p) => (basis = p)).catch(() => {});
    const bewegen = (m: PointerEvent) => {
        if (!basis) return;
        const x = Math.round(basis.x + (m.screenX - start.x) * skala);
        const y = Math.round(basis.y + (m.screenY - start.y) * skala);
        void w.setPosition(new PhysicalPosition(x, y)).catch(() => {});
    };
    const ende = () => {
        el.removeEventListener("pointermove", bewegen);
        el.removeEventListener("pointerup", ende);
        el.removeEventListener("pointercancel", ende);
    };
    el.addEventListener("pointermove", bewegen);
    el.addEventListener("pointerup", ende);
    el.addEventListener("pointercancel", ende);
}

export function Kopf({ schritt }: { schritt: number | "schnell" }) {
    const t = useTranslate();
    const g = brainSetup(useShallow((s) => ({ phase: s.phase, pct: s.pct })));
    const n = schritt === "schnell" ? 0 : schritt + 1;
    return (
        <header className="ob-kopf" onPointerDown={ziehen}>
            <img className="ob-logo" src="/assets/brand/logo.png" alt="Quonda.ai" draggable={false} />
            <div className="ob-schritte">
                {schritt === "schnell" ? (
                    <span>{t("ob.schnell.schritt")}</span>
                ) : (
                    <>
                        <span className="ob-punkte" aria-hidden="true">
                            {Array.from({ length: SCHRITTE }, (_, i) => (
                                <i key={i} className={i < n ? "voll" : ""} />
                            ))}
                        </span>
                        <span>{t("ob.step", { n, max: SCHRITTE })}</span>
                    </>
                )}
            </div>
            <div className="ob-status">
                {einrichtungLaeuft(g.phase) ? (
                    <span>
                        {t("ob.bootstrapping")} {g.pct} %
                    </span>
                ) : (
                    <span>
                        <Icon name="schloss" size={16} /> {t("ob.local")}
                    </span>
                )}
            </div>
        </header>
    );
}
