// The main window's application: one of three trees by the view, and the page-wide effects.
import { useEffect, useState, type CSSProperties } from "react";
import { useShallow } from "zustand/react/shallow";
import { getCurrentWebview } from "../../bridge";
import { dokumentSprache } from "../../shared/texte/sprachen";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { ChatPanel } from "../chat/ChatPanel";
import { onSend, registriereChatHandler } from "../chat/chatEngine";
import { chatHaken } from "../chat/haken";
import { bildAnfrageHaken } from "../chat/auftraege";
import { discardLook, keepLook, lookAtScreen, readPdfIntoChat } from "../chat/kontext";
import { StrahlCard } from "../strahl/StrahlCard";
import { gestenAusNachricht } from "../figur/gesten";
import { OverlayFigur } from "../figur/OverlayFigur";
import { PlasmaHintergrund } from "../plasma/PlasmaHintergrund";
import { PanelHost } from "../einstellungen/PanelHost";
import { TresorWache } from "../einstellungen/TresorWache";
import { abschliessen } from "../einfuehrung/abschluss";
import { Einfuehrung } from "../einfuehrung/Einfuehrung";
import { Zustimmung } from "../rechtliches/Zustimmung";
import { moveWindowStep } from "../fenster/fenster";
import { zeigerKommt } from "../fenster/klickDurch";
import { klickDurchStarten, overlayEreignisse } from "../fenster/steuerung";
import "../fenster/overlay.css";
import { fensterEreignisse, knotenAktionen, navigateTo } from "../orbit/navigation";
import { Navigation, navRahmen } from "../orbit/NavigationFlaeche";
import { SideTree } from "../orbit/SideTree";
import { chatTon, chatVideo } from "../studio/chatErzeugung";
import { gedaechtnisHaken } from "../suche/gedaechtnis";
import { zumBereich } from "../suche/oeffnen";
import { SearchSpotlight } from "../suche/SearchSpotlight";
import { OmniSearch } from "../omniSuche/OmniSearch";
import { GenFortschritt } from "../studio/GenFortschritt";
import { laufZustandVerbinden } from "../studio/laufZustand";
import { appStart, starteTimer } from "./appStart";
import { begleiterFolgen, seitenEreignisse, zumBegleiter } from "./begleiter";
import { installiereEbenen } from "./ebenen";
import { behandleTaste } from "./tastatur";
import { weltUmschalten } from "./weltWechsel";
import { WhiteboardBlatt } from "../whiteboard/Orte";
import { checkForUpdate } from "../update/aktualisierung";
import { searchThenSend, setWebSearchStarter, webSenden } from "../websuche/chatSuche";
import { webHakenEinsetzen } from "../websuche/chatHaken";
import { loadWebSettings, webStand } from "../websuche/einstellungen";
import { WebAskDialog } from "../websuche/WebAskDialog";
import { webStandQuelle } from "../chat/festeAntworten";
import { dioramenHoeren } from "../galerie/dioramen";
import { PictureViewer } from "../galerie/PictureViewer";
import { Kontrollreihe } from "../steuerung/Kontrollreihe";
import { aktionsHandler } from "../figur/aktionen";
import { ablageHoeren } from "../welt/ablageSeite";
import { besuchBeginnSichern, besucheMerken } from "../welt/besuch";
import { bilderStarten, chatPinsel } from "../galerie/starter";
import { aufAbruf, Nachgeladen } from "../../shared/aufAbruf";

// The world view comes when it is first shown.
const Welt = aufAbruf(() => import("../welt/Welt"), "Welt");

let timerLaufen = false;

function istTextFeld(el: Element | null): boolean {
    return el instanceof HTMLInputElement || el instanceof HTMLTextAreaElement;
}

function useSeitenEffekte() {
    const language = useAppStore((s) => s.language);
    const zoom = useAppStore((s) => s.zoom);

    useEffect(() => {
        void appStart();
        void laufZustandVerbinden();
        if (!timerLaufen) {
            timerLaufen = true;
            starteTimer(undefined, () => void checkForUpdate(true));
        }
    }, []);

    useEffect(() => dokumentSprache(language), [language]);

    useEffect(() => {
        const a = begleiterFolgen();
        const b = seitenEreignisse();
        const c = fensterEreignisse();
        const d = installiereEbenen();
        const e = overlayEreignisse();
        const f = bilderStarten();
        const g = dioramenHoeren();
        const h = ablageHoeren();
        besuchBeginnSichern();
        const i = besucheMerken(useAppStore);
        return () => {
            h();
            i();
            f();
            g();
            a();
            b();
            c();
            d();
            e();
        };
    }, []);

    useEffect(() => klickDurchStarten(), []);

    useEffect(() => {
        void loadWebSettings();
        setWebSearchStarter((text) => void searchThenSend(text));
        return () => setWebSearchStarter(null);
    }, []);

    useEffect(() => {
        getCurrentWebview()
            .setZoom(zoom)
            .catch((e: unknown) => console.error("Zoomstufe konnte nicht gesetzt werden:", e));
    }, [zoom]);

    useEffect(() => {
        const menue = (e: MouseEvent) => {
            if (!istTextFeld(e.target as Element | null)) e.preventDefault();
        };
        const taste = (e: KeyboardEvent) => {
            const aktiv = document.activeElement;
            const genommen = behandleTaste(e, useAppStore, {
                textFokus: istTextFeld(aktiv),
                auswahlOderEditierbar:
                    aktiv instanceof HTMLSelectElement || (aktiv instanceof HTMLElement && aktiv.isContentEditable),
                fensterBreite: window.innerWidth,
                fensterHoehe: window.innerHeight,
                fensterBewegen: (dx, dy) =>
                    void moveWindowStep(Math.sign(dx), Math.sign(dy), Math.max(Math.abs(dx), Math.abs(dy))),
                weltVerlassen: () => void weltUmschalten(false),
            });
            if (genommen) e.preventDefault();
        };
        const fokusWeg = () => {
            const s = useAppStore.getState();
            if (s.view !== "dancer") return;
            if (s.mode !== "idle" && s.activity !== "thinking" && s.activity !== "speaking") {
                s.setPanel(null);
                s.setMode("idle");
            }
            const n = useAppStore.getState();
            if (!n.panel && !n.searchOpen) n.setMode("idle");
        };
        document.addEventListener("contextmenu", menue);
        window.addEventListener("keydown", taste);
        window.addEventListener("blur", fokusWeg);
        return () => {
            document.removeEventListener("contextmenu", menue);
            window.removeEventListener("keydown", taste);
            window.removeEventListener("blur", fokusWeg);
        };
    }, []);
}

const chatSenden = (text: string, images?: string[]) => onSend(text, images);
const chatNavigieren = (pfad: string[]) => void navigateTo(pfad);
const quelleOeffnen = (nodeId: string) => void zumBereich(nodeId);
chatHaken.gesten = gestenAusNachricht;
chatHaken.gedaechtnis = gedaechtnisHaken;
webHakenEinsetzen(chatHaken);
webSenden.onSend = (text) => chatSenden(text);
webStandQuelle.lesen = async () => webStand();
knotenAktionen.updatesPruefen = () => void checkForUpdate(false);
knotenAktionen.weltUmschalten = () => void weltUmschalten(useAppStore.getState().view !== "board");

// The chat's context inputs and picture requests.
const blickSchauen = (text?: string) => void lookAtScreen(text);
const blickBehalten = () => void keepLook();
const blickVerwerfen = () => void discardLook();
knotenAktionen.bildschirmBlick = () => blickSchauen();
knotenAktionen.pdfHilfe = () => void readPdfIntoChat();
chatHaken.bildAnfrage = (text) => bildAnfrageHaken(text);
const chatPinselKnopf = (wunsch?: string) => void chatPinsel(wunsch);
registriereChatHandler({
    onSend: chatSenden,
    onBrush: chatPinselKnopf,
    onGenerateAudio: chatTon,
    onGenerateVideo: chatVideo,
    onScreenshot: blickSchauen,
    onPdf: () => void readPdfIntoChat(),
    onKeepShot: blickBehalten,
    onDiscardShot: blickVerwerfen,
    onNavigate: chatNavigieren,
    onOpenSource: quelleOeffnen,
});
const weltChat = {
    onSend: chatSenden,
    onNavigate: chatNavigieren,
    onOpenSource: quelleOeffnen,
    onBrush: chatPinselKnopf,
    onSound: chatTon,
    onVideo: chatVideo,
    onScreenshot: blickSchauen,
    onKeepShot: blickBehalten,
    onDiscardShot: blickVerwerfen,
};

function Taenzer() {
    const t = useTranslate();
    const [wirdKlein, setWirdKlein] = useState(false);
    // The catch game's entry turns the figure into the desktop companion, as the pad's centre does.
    useEffect(() => {
        const fangen = () => zumBegleiter(setWirdKlein);
        aktionsHandler.fangspiel = fangen;
        return () => {
            if (aktionsHandler.fangspiel === fangen) delete aktionsHandler.fangspiel;
        };
    }, []);
    const s = useAppStore(
        useShallow((x) => ({
            mode: x.mode,
            orbitPath: x.orbitPath,
            navHidden: x.navHidden,
            chatFull: x.chatFull,
            liftY: x.liftY,
            navHub: x.navHub,
            navModus: x.navModus,
            navSeite: x.navSeite,
            dashboardOffen: x.dashboardOffen,
            companion: x.companion,
            whiteboardOpen: x.whiteboardOpen,
            gespraechAktiv: x.activeConversation !== null,
            sidebarOpen: x.sidebarOpen,
            toggleSidebar: x.toggleSidebar,
            setMode: x.setMode,
        })),
    );
    const rahmen = navRahmen(s.navModus, s.navSeite);
    const klassen = [
        "app",
        s.mode,
        s.orbitPath.length > 0 ? "expanded" : "",
        s.navHidden ? "nav-off" : "",
        s.chatFull ? "chat-voll" : "",
        wirdKlein ? "wird-klein" : "",
        s.dashboardOffen ? "dashboard-offen" : "",
        rahmen.klasse,
    ]
        .filter(Boolean)
        .join(" ");
    return (
        <>
            <div
                className={klassen}
                style={
                    {
                        transform: s.liftY ? `translateY(${-s.liftY}px)` : undefined,
                        "--nav-hub": `${s.navHub}px`,
                        "--nav-dicke": `${rahmen.dicke}px`,
                    } as CSSProperties
                }
                onPointerEnter={() => zeigerKommt(useAppStore)}
                onPointerLeave={() => s.mode === "hover" && s.setMode("idle")}
            >
                {s.mode !== "idle" && <PlasmaHintergrund />}
                {s.mode !== "idle" && !s.navHidden && !s.dashboardOffen && <Navigation ort="overlay" />}
                <OverlayFigur />
                {/* Ziru beside the figure; the full-size chat covers both, and Ctrl+K then opens the spotlight. */}
                {!s.chatFull && <OmniSearch ort="overlay" />}
                {s.mode !== "idle" && (
                    <ChatPanel
                        onSend={chatSenden}
                        onNavigate={chatNavigieren}
                        onOpenSource={quelleOeffnen}
                        onBrush={chatPinselKnopf}
                        onSound={chatTon}
                        onVideo={chatVideo}
                        onScreenshot={blickSchauen}
                        onKeepShot={blickBehalten}
                        onDiscardShot={blickVerwerfen}
                    />
                )}
                {s.mode !== "idle" && s.whiteboardOpen && s.gespraechAktiv && <WhiteboardBlatt />}
                <StrahlCard />
                {s.sidebarOpen && <SideTree />}
                <PanelHost />
                <SearchSpotlight />
                <GenFortschritt />
                <PictureViewer />
                <TresorWache />
                <Zustimmung />
                <WebAskDialog />
                {s.mode !== "idle" && !s.dashboardOffen && (
                    <Kontrollreihe
                        ort="dancer"
                        umschalten={() => void weltUmschalten(true)}
                        onCenter={() => zumBegleiter(setWirdKlein)}
                        centerTitel={t("ui.goMini")}
                        rechts={
                            <button className="reihe-knopf" title={t("ui.worldTree")} onClick={s.toggleSidebar}>
                                {t("board.structure")}
                            </button>
                        }
                    />
                )}
            </div>
        </>
    );
}

export function App() {
    useSeitenEffekte();
    const view = useAppStore((s) => s.view);
    if (view === "onboarding") return <Einfuehrung onFinish={abschliessen} />;
    if (view === "board") {
        return (
            <Nachgeladen>
                <Welt chat={weltChat} onFrage={(text) => chatSenden(text)} onBildschirm={() => blickSchauen()} />
            </Nachgeladen>
        );
    }
    return <Taenzer />;
}
