// The companion page's state and its asking: a question goes to the main window as "mini-frage", the answers
// come back as "mini-antwort" for the current id, and a spoken question's answer is read aloud.
import { create } from "zustand";
import type { MiniStatistik } from "../rahmen/miniStatistik";
import { ohneEcho } from "./echo";
import { START_ZUSTAND, type MiniZustand, type PanelModus } from "./figurWahl";

export const ANTWORT_FRIST_MS = 120_000;

export interface MiniWerte {
    abstand: number;
    groesse: number;
    fangen: number;
    flink: number;
}

export interface MiniSeitenZustand {
    zustand: MiniZustand;
    modus: PanelModus;
    frageId: string | null;
    frageText: string;
    antwort: string;
    strom: boolean;
    spricht: boolean;
    gesprochen: boolean;
    eingabe: string;
    aktion: string | null;
    sprache: string;
    werte: MiniWerte | null;
    zaehler: MiniStatistik | null;
    setze: (teil: Partial<Omit<MiniSeitenZustand, "setze">>) => void;
}

export const useMiniStore = create<MiniSeitenZustand>()((set) => ({
    zustand: START_ZUSTAND,
    modus: "menue",
    frageId: null,
    frageText: "",
    antwort: "",
    strom: false,
    spricht: false,
    gesprochen: false,
    eingabe: "",
    aktion: null,
    sprache: "de",
    werte: null,
    zaehler: null,
    setze: (teil) => set(teil),
}));

export interface FrageUmgebung {
    senden: (event: string, payload: unknown) => Promise<void>;
    /** Reads the text aloud in the figure's voice; resolves when it has been spoken. */
    vorlesen: (text: string) => Promise<void>;
    vorlesenStoppen: () => void;
    aufnahmeVerwerfen: () => void;
    uuid: () => string;
    text: (key: string) => string;
}

const st = () => useMiniStore.getState();
let frist: ReturnType<typeof setTimeout> | null = null;

function fristStoppen(): void {
    if (frist !== null) clearTimeout(frist);
    frist = null;
}

/** Asks the main window; an empty question only goes when it is about the screen. */
export function fragen(text: string, bildschirm: boolean, gesprochen: boolean, u: FrageUmgebung): boolean {
    const frage = text.trim();
    if (!frage && !bildschirm) return false;
    const id = u.uuid();
    st().setze({ frageId: id, frageText: frage, modus: "wartet", antwort: "", strom: false, gesprochen, eingabe: "" });
    fristStoppen();
    frist = setTimeout(() => {
        frist = null;
        if (st().frageId !== id) return;
        st().setze({ frageId: null, strom: false, antwort: u.text("mini.zuLange"), modus: "tippen" });
    }, ANTWORT_FRIST_MS);
    u.senden("mini-frage", { id, text: frage, bildschirm }).catch((e: unknown) => console.error("Mini-Frage:", e));
    return true;
}

/** One "mini-antwort": only the current question's answers count. */
export function antwortErhalten(p: unknown, u: FrageUmgebung): void {
    if (!p || typeof p !== "object") return;
    const { id, text, fertig } = p as { id?: unknown; text?: unknown; fertig?: unknown };
    if (id === null || id !== st().frageId) return;
    const antwort = typeof text === "string" ? text : "";
    if (fertig !== true) {
        st().setze({ antwort, strom: true });
        return;
    }
    fristStoppen();
    const gesprochen = st().gesprochen;
    const frage = st().frageText;
    st().setze({ antwort, strom: false, modus: "tippen", frageId: null });
    if (!gesprochen || !antwort.trim()) return;
    st().setze({ spricht: true });
    u.vorlesen(ohneEcho(antwort, frage))
        .catch((e: unknown) => console.error("Vorlesen fehlgeschlagen:", e))
        .finally(() => st().setze({ spricht: false }));
}

/** Stops everything: playback, the recording and the question. */
export function stoppen(u: FrageUmgebung): void {
    fristStoppen();
    u.vorlesenStoppen();
    u.aufnahmeVerwerfen();
    st().setze({ frageId: null, strom: false, spricht: false, antwort: u.text("mini.gestoppt"), modus: "tippen" });
}

/** Back to the bare figure: no question, no text. */
export function panelSchliessen(u: FrageUmgebung): void {
    fristStoppen();
    u.vorlesenStoppen();
    u.aufnahmeVerwerfen();
    st().setze({ frageId: null, strom: false, spricht: false, antwort: "", eingabe: "", modus: "menue" });
}
