// The full-screen world ("board"): the title bar, the background with the plasma glow above it, the chat bubble,
// the figure on its stage with Ziru's search beside it, the navigation, the tools (overview, dashboard,
// whiteboard, gallery), the control row, the whiteboard or its miniature, the drop zone for pictures, and the
// companion that accompanies the pointer.
import { useEffect, useState, type CSSProperties } from "react";
import { useShallow } from "zustand/react/shallow";
import { useTranslate } from "../../shared/texte/useTranslate";
import { galerieBreite, galerieRaum } from "../../shared/weltRaum";
import { useAppStore } from "../../store/appStore";
import { ChatPanel, type ChatPanelProps } from "../chat/ChatPanel";
import { Dashboard } from "../dashboard/Dashboard";
import { PanelHost } from "../einstellungen/PanelHost";
import { TresorWache } from "../einstellungen/TresorWache";
import { GalleryPanel } from "../galerie/GalleryPanel";
import { PictureViewer } from "../galerie/PictureViewer";
import { WeltHintergrund } from "../hintergrund/WeltHintergrund";
import { OmniSearch } from "../omniSuche/OmniSearch";
import { OmniUnterwegs } from "../omniSuche/OmniUnterwegs";
import { Navigation, useFensterGroesse } from "../orbit/NavigationFlaeche";
import { SideTree } from "../orbit/SideTree";
import { PlasmaHintergrund } from "../plasma/PlasmaHintergrund";
import { weltUmschalten } from "../rahmen/weltWechsel";
import { Zustimmung } from "../rechtliches/Zustimmung";
import { Kontrollreihe } from "../steuerung/Kontrollreihe";
import { GenFortschritt } from "../studio/GenFortschritt";
import { SearchSpotlight } from "../suche/SearchSpotlight";
import { WebAskDialog } from "../websuche/WebAskDialog";
import { WeltWhiteboard, WeltWhiteboardKnopf } from "../whiteboard/Orte";
import { WeltBegleiter } from "../weltBegleiter/WeltBegleiter";
import { AblageZone } from "./AblageZone";
import { weltSchritt } from "./schritt";
import { Titelleiste } from "./Titelleiste";
import { WeltFigur } from "./WeltFigur";
import "./welt.css";

const DASHBOARD_TITEL = "Dashboard: alle Bereiche als Kreise, mit Kurzbeschreibung";

export interface WeltProps {
    chat: ChatPanelProps;
    /** The companion's quick chat and screen look. */
    onFrage: (text: string) => Promise<void> | void;
    onBildschirm: () => void;
}

const schritt = (dx: number, dy: number) => weltSchritt(dx, dy, window.innerWidth, window.innerHeight, useAppStore);

export function Welt({ chat, onFrage, onBildschirm }: WeltProps) {
    const t = useTranslate();
    const fenster = useFensterGroesse();
    const s = useAppStore(
        useShallow((x) => ({
            navHidden: x.navHidden,
            sidebarOpen: x.sidebarOpen,
            toggleSidebar: x.toggleSidebar,
            galerieOffen: x.galerieOffen,
            toggleGalerie: x.toggleGalerie,
            setGalerieOffen: x.setGalerieOffen,
            dashboardOffen: x.dashboardOffen,
            setDashboardOffen: x.setDashboardOffen,
        })),
    );
    const [begleiten, setBegleiten] = useState(false);
    // Leaving the world view closes the dashboard opened from it.
    useEffect(() => () => useAppStore.getState().setDashboardOffen(false), []);

    const zurueckHolen = () => {
        setBegleiten(false);
        useAppStore.getState().setBoardOffset({ x: 0, y: 0 });
    };

    // Escape ends the accompaniment before it would leave the world; the companion's open menu takes it first.
    useEffect(() => {
        if (!begleiten) return;
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape" || e.defaultPrevented) return;
            const aktiv = document.activeElement;
            if (aktiv instanceof HTMLInputElement || aktiv instanceof HTMLTextAreaElement) return;
            if (document.querySelector(".welt-menue") || useAppStore.getState().panel) return;
            e.preventDefault();
            e.stopImmediatePropagation();
            zurueckHolen();
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [begleiten]);

    return (
        <main
            className={`welt${s.sidebarOpen ? " mit-baum" : ""}${s.galerieOffen ? " mit-galerie" : ""}`}
            style={{ "--galerie-breite": `${galerieBreite(fenster.b)}px`, "--galerie-raum": `${galerieRaum(fenster.b)}px` } as CSSProperties}
        >
            <WeltHintergrund />
            <div className="welt-plasma">
                <PlasmaHintergrund />
            </div>
            <WeltWhiteboard />
            <Titelleiste />
            <nav className="welt-werkzeuge" aria-label={t("ui.view")}>
                <button className={`welt-baum-knopf${s.sidebarOpen ? " an" : ""}`} title={t("ui.worldTree")} aria-pressed={s.sidebarOpen} onClick={s.toggleSidebar}>
                    🌳 {t("board.structure")}
                </button>
                <button className="welt-dashboard-knopf" title={DASHBOARD_TITEL} aria-pressed={s.dashboardOffen} onClick={() => s.setDashboardOffen(!s.dashboardOffen)}>
                    📊 {t("board.dashboard")}
                </button>
                <WeltWhiteboardKnopf />
                <button className={`welt-galerie-knopf${s.galerieOffen ? " an" : ""}`} aria-pressed={s.galerieOffen} onClick={s.toggleGalerie}>
                    🖼️ {t("board.gallery")}
                </button>
            </nav>
            {!s.navHidden && !s.dashboardOffen && <Navigation ort="welt" />}
            {!begleiten && <WeltFigur onBegleiten={() => setBegleiten(true)} />}
            <OmniSearch ort="welt" />
            {!s.dashboardOffen && <ChatPanel {...chat} />}
            {s.sidebarOpen && <SideTree />}
            {s.galerieOffen && <GalleryPanel onClose={() => s.setGalerieOffen(false)} />}
            {!s.dashboardOffen && (
                <Kontrollreihe
                    ort="welt"
                    umschalten={() => void weltUmschalten(false)}
                    onCenter={() => (begleiten ? zurueckHolen() : setBegleiten(true))}
                    centerTitel={t(begleiten ? "welt.zurueck" : "welt.begleiten")}
                    onMove={schritt}
                />
            )}
            <AblageZone />
            <PanelHost />
            <SearchSpotlight />
            <GenFortschritt />
            <PictureViewer />
            <TresorWache />
            <Zustimmung />
            <WebAskDialog />
            <Dashboard />
            {begleiten && <OmniUnterwegs />}
            {begleiten && <WeltBegleiter onEnde={zurueckHolen} onFrage={onFrage} onBildschirm={onBildschirm} />}
        </main>
    );
}
