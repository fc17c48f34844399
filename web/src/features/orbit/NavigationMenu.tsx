// The "Navigation" tile of the control row: choose the spiral or a carousel along the top or a side, switch
// the side, and hide or show the navigation.
import { useEffect, useRef, useState } from "react";
import { useShallow } from "zustand/react/shallow";
import { Icon } from "../../shared/icons/Icon";
import { useAppStore } from "../../store/appStore";
import type { NavModus } from "../../store/slices/orbit";

const MODI: { modus: NavModus; titel: string; text: string; icon: string }[] = [
    { modus: "spirale", titel: "Spirale", text: "Alles um Quonda herum", icon: "nav-spirale" },
    { modus: "horizontal", titel: "Waagerecht", text: "Ein Karussell von Fensterrand zu Fensterrand", icon: "nav-waagerecht" },
    { modus: "vertikal", titel: "Senkrecht", text: "Ein Karussell an der Seite", icon: "nav-senkrecht" },
];

export function NavigationMenu() {
    const [offen, setOffen] = useState(false);
    const wurzel = useRef<HTMLDivElement>(null);
    const s = useAppStore(
        useShallow((x) => ({
            modus: x.navModus,
            seite: x.navSeite,
            hidden: x.navHidden,
            setModus: x.setNavModus,
            setSeite: x.setNavSeite,
            setHidden: x.setNavHidden,
            toggleNav: x.toggleNav,
            setSpieleOffen: x.setSpieleOffen,
        })),
    );

    useEffect(() => {
        const oeffne = (e: Event) => (e as CustomEvent<unknown>).detail === "navigation" && setOffen(true);
        window.addEventListener("quonda-oeffne", oeffne);
        return () => window.removeEventListener("quonda-oeffne", oeffne);
    }, []);
    useEffect(() => {
        if (!offen) return;
        const druck = (e: MouseEvent) => {
            if (!wurzel.current?.contains(e.target as Node)) setOffen(false);
        };
        window.addEventListener("mousedown", druck);
        return () => window.removeEventListener("mousedown", druck);
    }, [offen]);

    const waehlen = (modus: NavModus) => {
        s.setModus(modus);
        if (s.hidden) s.setHidden(false);
        setOffen(false);
    };

    return (
        <div className="nav-menue-wurzel" ref={wurzel}>
            <button title="Spirale, Karussell waagerecht oder senkrecht" aria-expanded={offen} onClick={() => setOffen((o) => !o)}>
                <Icon name="kompass" /> Navigation
            </button>
            {offen && (
                <div className="nav-menue" role="menu">
                    {MODI.map((m) => (
                        <button key={m.modus} role="menuitemradio" aria-checked={!s.hidden && s.modus === m.modus} className={!s.hidden && s.modus === m.modus ? "aktiv" : ""} onClick={() => waehlen(m.modus)}>
                            <Icon name={m.icon} />
                            <span>
                                <b>{m.titel}</b>
                                <small>{m.text}</small>
                            </span>
                        </button>
                    ))}
                    {s.modus === "vertikal" && (
                        <button title="Die senkrechte Navigation wechselt die Seite" onClick={() => {
                                s.setSeite(s.seite === "rechts" ? "links" : "rechts");
                                setOffen(false);
                            }}>
                            <Icon name={s.seite === "rechts" ? "ausrichten-links" : "ausrichten-rechts"} />
                            <span>
                                <b>{s.seite === "rechts" ? "Nach links" : "Nach rechts"}</b>
                            </span>
                        </button>
                    )}
                    <button
                        role="menuitem"
                        title="Alle Inseln als 3D-Inselkarte auf der Spirale (Beta): hinfliegen, Leinwand mit dem letzten Bild, Omnis Suche"
                        onClick={() => {
                            s.setSpieleOffen(true, "archipel");
                            setOffen(false);
                        }}
                    >
                        <Icon name="welt" />
                        <span>
                            <b>3D Inselkarte</b>
                        </span>
                    </button>
                    <button
                        role="menuitemcheckbox"
                        aria-checked={s.hidden}
                        className={s.hidden ? "aktiv" : ""}
                        title={s.hidden ? "Navigation wieder einblenden" : "Navigation ausblenden und frei bewegen"}
                        onClick={() => {
                            s.toggleNav();
                            setOffen(false);
                        }}
                    >
                        <Icon name="app-verbergen" />
                        <span>
                            <b>{s.hidden ? "Einblenden" : "Ausblenden"}</b>
                        </span>
                    </button>
                </div>
            )}
        </div>
    );
}
