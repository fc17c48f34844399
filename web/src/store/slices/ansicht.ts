// This machine's view switches: side bar, gallery strip, full-size chat, zoom, effects and background. Each
// one starts from local storage and is stored again when it changes.
import type { StateCreator } from "zustand";
import { LOKAL } from "../../shared/keys";
import { lokalJson, lokalLesen, lokalSchreiben, lokalZahl } from "../../shared/lokal";
import type { HintergrundArt } from "../types";

export const SIDEBAR_MIN = 200;
export const SIDEBAR_MAX = 560;
export const SIDEBAR_STANDARD = 244;
export const ZOOM_MIN = 0.7;
export const ZOOM_MAX = 1.6;

export const klemme = (wert: number, min: number, max: number): number => Math.min(max, Math.max(min, wert));

export function sidebarBreiteKlemmen(breite: number): number {
    return klemme(Math.round(breite), SIDEBAR_MIN, SIDEBAR_MAX);
}

export function zoomKlemmen(zoom: number): number {
    return klemme(Math.round(zoom * 100) / 100, ZOOM_MIN, ZOOM_MAX);
}

type Effekt = "partikelAn" | "wellenAn" | "plasmaAn" | "ahnungAn" | "verweiseAn";
const EFFEKT_SCHLUESSEL: Record<Effekt, string> = {
    partikelAn: LOKAL.partikel,
    wellenAn: LOKAL.wellen,
    plasmaAn: LOKAL.plasma,
    ahnungAn: LOKAL.ahnung,
    verweiseAn: LOKAL.verweise,
};

function setzeCssBreite(breite: number): void {
    globalThis.document?.documentElement?.style.setProperty("--side-b", `${breite}px`);
}

export interface AnsichtSlice {
    boardOffset: { x: number; y: number };
    dragging: boolean;
    navHidden: boolean;
    sidebarOpen: boolean;
    sidebarBreite: number;
    galerieOffen: boolean;
    chatFull: boolean;
    sidebarVorVollbild: boolean;
    zoom: number;
    partikelAn: boolean;
    wellenAn: boolean;
    plasmaAn: boolean;
    ahnungAn: boolean;
    verweiseAn: boolean;
    sternenstaubAn: boolean;
    hintergrundArt: HintergrundArt;
    hintergrundFarbe: string;
    setBoardOffset: (offset: { x: number; y: number }) => void;
    setDragging: (dragging: boolean) => void;
    setNavHidden: (hidden: boolean) => void;
    toggleNav: () => void;
    setSidebarOpen: (open: boolean) => void;
    toggleSidebar: () => void;
    setSidebarBreite: (breite: number, speichern?: boolean) => void;
    setGalerieOffen: (open: boolean) => void;
    toggleGalerie: () => void;
    setChatFull: (full: boolean) => void;
    toggleChatFull: () => void;
    setZoom: (zoom: number) => void;
    setPartikelAn: (an: boolean) => void;
    setWellenAn: (an: boolean) => void;
    setPlasmaAn: (an: boolean) => void;
    setAhnungAn: (an: boolean) => void;
    setVerweiseAn: (an: boolean) => void;
    togglePartikel: () => void;
    toggleWellen: () => void;
    togglePlasma: () => void;
    toggleAhnung: () => void;
    toggleVerweise: () => void;
    setSternenstaubAn: (an: boolean) => void;
    toggleSternenstaub: () => void;
    setHintergrundArt: (art: HintergrundArt) => void;
    setHintergrundFarbe: (farbe: string) => void;
}

export const ansichtSlice: StateCreator<AnsichtSlice, [], [], AnsichtSlice> = (set, get) => {
    const effekt = (feld: Effekt) => (an: boolean) => {
        lokalSchreiben(EFFEKT_SCHLUESSEL[feld], an ? "1" : "0");
        set({ [feld]: an } as Pick<AnsichtSlice, Effekt>);
    };
    const sternenstaub = (an: boolean) => {
        lokalSchreiben(LOKAL.sternenstaub, an ? "1" : "0");
        set({ sternenstaubAn: an, hintergrundArt: an ? "sternenstaub" : "auto" });
    };
    const sidebar = (open: boolean) => {
        lokalSchreiben(LOKAL.sidebarOpen, open ? "1" : "0");
        set({ sidebarOpen: open });
    };
    const galerie = (open: boolean) => {
        lokalSchreiben(LOKAL.galerieOffen, open ? "1" : "0");
        set({ galerieOffen: open });
    };
    const chatFull = (full: boolean) => {
        const s = get();
        if (full === s.chatFull) return;
        lokalSchreiben(LOKAL.chatFull, full ? "1" : "0");
        if (full) {
            set({ chatFull: true, sidebarVorVollbild: s.sidebarOpen });
            sidebar(true);
        } else {
            set({ chatFull: false });
            sidebar(s.sidebarVorVollbild);
        }
    };
    const breite = lokalZahl(LOKAL.sidebarBreite, SIDEBAR_MIN, SIDEBAR_MAX, SIDEBAR_STANDARD);
    const sternenstaubAn = lokalLesen(LOKAL.sternenstaub) === "1";
    const offset = lokalJson<{ x?: unknown; y?: unknown } | null>(LOKAL.boardOffset, null);
    return {
        boardOffset:
            offset && typeof offset.x === "number" && typeof offset.y === "number"
                ? { x: offset.x, y: offset.y }
                : { x: 0, y: 0 },
        dragging: false,
        navHidden: false,
        sidebarOpen: lokalLesen(LOKAL.sidebarOpen) === "1",
        sidebarBreite: breite,
        galerieOffen: lokalLesen(LOKAL.galerieOffen) !== "0",
        chatFull: lokalLesen(LOKAL.chatFull) === "1",
        sidebarVorVollbild: false,
        zoom: lokalZahl(LOKAL.zoom, ZOOM_MIN, ZOOM_MAX, 1),
        partikelAn: lokalLesen(LOKAL.partikel) !== "0",
        wellenAn: lokalLesen(LOKAL.wellen) !== "0",
        plasmaAn: lokalLesen(LOKAL.plasma) !== "0",
        ahnungAn: lokalLesen(LOKAL.ahnung) !== "0",
        verweiseAn: lokalLesen(LOKAL.verweise) !== "0",
        sternenstaubAn,
        hintergrundArt: sternenstaubAn ? "sternenstaub" : "auto",
        hintergrundFarbe: "#0b0f1c",
        setBoardOffset: (boardOffset) => {
            lokalSchreiben(LOKAL.boardOffset, JSON.stringify(boardOffset));
            set({ boardOffset });
        },
        setDragging: (dragging) => set({ dragging }),
        setNavHidden: (navHidden) => set({ navHidden }),
        toggleNav: () => set((s) => ({ navHidden: !s.navHidden })),
        setSidebarOpen: sidebar,
        toggleSidebar: () => sidebar(!get().sidebarOpen),
        setSidebarBreite: (wert, speichern = true) => {
            const b = sidebarBreiteKlemmen(wert);
            setzeCssBreite(b);
            if (speichern) lokalSchreiben(LOKAL.sidebarBreite, String(b));
            set({ sidebarBreite: b });
        },
        setGalerieOffen: galerie,
        toggleGalerie: () => galerie(!get().galerieOffen),
        setChatFull: chatFull,
        toggleChatFull: () => chatFull(!get().chatFull),
        setZoom: (wert) => {
            const zoom = zoomKlemmen(wert);
            lokalSchreiben(LOKAL.zoom, String(zoom));
            set({ zoom });
        },
        setPartikelAn: effekt("partikelAn"),
        setWellenAn: effekt("wellenAn"),
        setPlasmaAn: effekt("plasmaAn"),
        setAhnungAn: effekt("ahnungAn"),
        setVerweiseAn: effekt("verweiseAn"),
        togglePartikel: () => effekt("partikelAn")(!get().partikelAn),
        toggleWellen: () => effekt("wellenAn")(!get().wellenAn),
        togglePlasma: () => effekt("plasmaAn")(!get().plasmaAn),
        toggleAhnung: () => effekt("ahnungAn")(!get().ahnungAn),
        toggleVerweise: () => effekt("verweiseAn")(!get().verweiseAn),
        setSternenstaubAn: sternenstaub,
        toggleSternenstaub: () => sternenstaub(!get().sternenstaubAn),
        setHintergrundArt: (art) => {
            lokalSchreiben(LOKAL.sternenstaub, art === "sternenstaub" ? "1" : "0");
            set({ hintergrundArt: art, sternenstaubAn: art === "sternenstaub" });
        },
        setHintergrundFarbe: (hintergrundFarbe) => set({ hintergrundFarbe }),
    };
};
