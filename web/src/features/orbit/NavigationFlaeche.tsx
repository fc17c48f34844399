// The navigation as the overlay and the world view show it: the spiral or the carousel by the chosen mode,
// wired to the navigation's operations.
import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { galerieRaum } from "../../shared/weltRaum";
import { useAppStore } from "../../store/appStore";
import type { NavModus, NavSeite } from "../../store/slices/orbit";
import type { OrbitNode } from "../../store/types";
import { dickeFuer, Milchstrasse } from "./Milchstrasse";
import { moveArea, selectNode } from "./navigation";
import { Orbit } from "./Orbit";

export function useFensterGroesse(): { b: number; h: number } {
    const [g, setG] = useState(() => ({ b: window.innerWidth, h: window.innerHeight }));
    useEffect(() => {
        const neu = () => setG({ b: window.innerWidth, h: window.innerHeight });
        window.addEventListener("resize", neu);
        return () => window.removeEventListener("resize", neu);
    }, []);
    return g;
}

/** The frame's orientation class and the room the carousel takes ("--nav-dicke"). */
export function navRahmen(modus: NavModus, seite: NavSeite): { klasse: string; dicke: number } {
    if (modus === "horizontal") return { klasse: "nav-waag", dicke: dickeFuer("horizontal") + 12 };
    if (modus === "vertikal") return { klasse: `nav-senk-${seite}`, dicke: dickeFuer("vertikal") + 12 };
    return { klasse: "", dicke: 0 };
}

const bearbeiten = (n: OrbitNode) => useAppStore.getState().setPanel({ kind: "edit", nodeId: n.id });
const waehlen = (n: OrbitNode) => void selectNode(n);
const umziehen = (n: OrbitNode, ziel: string) => void moveArea(n, ziel);
const weltLabel = (n: OrbitNode) => (n.type === "action-view" ? "Zum Desktop" : undefined);

export function Navigation({ ort }: { ort: "overlay" | "welt" }) {
    const s = useAppStore(
        useShallow((x) => ({
            nodes: x.orbitNodes,
            path: x.orbitPath,
            modus: x.navModus,
            seite: x.navSeite,
            hub: x.navHub,
            setNavHub: x.setNavHub,
            setNavFlaeche: x.setNavFlaeche,
            sidebarOpen: x.sidebarOpen,
            sidebarBreite: x.sidebarBreite,
            whiteboardOpen: x.whiteboardOpen,
            galerieOffen: x.galerieOffen,
        })),
    );
    const g = useFensterGroesse();
    // The world's open gallery keeps the right edge for itself: the ring fits into what is left.
    const galerie = ort === "welt" && s.galerieOffen ? galerieRaum(g.b) : 0;
    const onHub = useCallback((h: number) => s.setNavHub(h), [s.setNavHub]);
    // The carousel's strip along its edge of the overlay; the spiral tells its box itself.
    const streifen = ort === "overlay" && s.modus !== "spirale" ? navRahmen(s.modus, s.seite).dicke : 0;
    useLayoutEffect(() => {
        if (!streifen) return;
        const x = s.modus === "vertikal" && s.seite === "rechts" ? g.b - streifen : 0;
        s.setNavFlaeche(s.modus === "horizontal" ? { x: 0, y: 0, breite: g.b, hoehe: streifen } : { x, y: 0, breite: streifen, hoehe: g.h });
        return () => s.setNavFlaeche(null);
    }, [streifen, s.modus, s.seite, g.b, g.h, s.setNavFlaeche]);
    if (s.modus !== "spirale") {
        const waag = s.modus === "horizontal";
        const links = ort === "welt" && waag ? 202 + (s.sidebarOpen ? s.sidebarBreite : 0) + (s.whiteboardOpen ? 64 : 0) : 12;
        const laenge = waag ? Math.max(300, g.b - 24 - (links - 12)) : Math.max(260, g.h - 24);
        return (
            <div className="navigation">
                <Milchstrasse
                    nodes={s.nodes}
                    path={s.path}
                    richtung={waag ? "horizontal" : "vertikal"}
                    laenge={laenge}
                    seite={s.seite}
                    onSelect={waehlen}
                    onEdit={bearbeiten}
                    randLinks={links}
                    randRechts={12}
                />
            </div>
        );
    }
    return (
        <div className="navigation">
            {ort === "overlay" ? (
                <Orbit
                    nodes={s.nodes}
                    path={s.path}
                    ringRadius={225}
                    levelDistance={122}
                    size="small"
                    svgExtent={700}
                    fitRadius={Math.max(240, g.h - 430)}
                    fitRadiusX={Math.max(240, g.b / 2 - 58)}
                    onSelect={waehlen}
                    onEdit={bearbeiten}
                    onReparent={umziehen}
                    hub={s.hub}
                    onHub={onHub}
                    onFlaeche={s.setNavFlaeche}
                />
            ) : (
                <Orbit
                    nodes={s.nodes}
                    path={s.path}
                    ringRadius={250}
                    levelDistance={175}
                    size="large"
                    svgExtent={900}
                    fitRadius={g.h / 2 - 130}
                    fitRadiusX={(g.b - galerie) / 2 - 160}
                    onSelect={waehlen}
                    onEdit={bearbeiten}
                    onReparent={umziehen}
                    labelFor={weltLabel}
                />
            )}
        </div>
    );
}
