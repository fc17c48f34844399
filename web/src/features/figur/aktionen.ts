// The figure's actions menu: what it can be asked to do, which entries a figure offers, and what choosing
// one does.
import { useAppStore } from "../../store/appStore";
import { ist3D, motion } from "./bewegungen";

export interface Aktion {
    pose: string;
    label: string;
    /** Frame of the needed motion shown as the entry's picture. */
    bild?: number;
    braucht?: string;
}

export const AKTIONEN: readonly Aktion[] = [
    { pose: "winkt", label: "Winken" },
    { pose: "tanzt", label: "Tanzen" },
    { pose: "zeigt", label: "Helfen" },
    { pose: "laeuft", label: "Laufen" },
    { pose: "fliegen", label: "Fliegen", bild: 3, braucht: "fliegen" },
    { pose: "atmen", label: "Atmen", bild: 3, braucht: "atmen" },
    { pose: "wasserzauber", label: "Prost!", bild: 7, braucht: "wasserzauber" },
    { pose: "trinken", label: "Trinken", bild: 2, braucht: "trinken" },
    { pose: "zappeln", label: "Zappeln", bild: 2, braucht: "zappeln" },
    { pose: "denkt", label: "Denken" },
    { pose: "idee", label: "Idee", bild: 3, braucht: "idee" },
    { pose: "ja", label: "Ja", bild: 2, braucht: "ja" },
    { pose: "nein", label: "Nein", bild: 1, braucht: "nein" },
    { pose: "lachen", label: "Lachen", bild: 3, braucht: "lachen" },
    { pose: "staunen", label: "Staunen", bild: 3, braucht: "staunen" },
    { pose: "mitgefuehl", label: "Mitgefühl", bild: 3, braucht: "mitgefuehl" },
    { pose: "achtung", label: "Achtung", bild: 3, braucht: "achtung" },
    { pose: "zeichnet", label: "Bild malen" },
    { pose: "video", label: "Film drehen" },
    { pose: "singt-mikrofon1", label: "Singen" },
    { pose: "vitruvian", label: "Meister" },
    { pose: "schlafen", label: "Schlafen" },
    { pose: "fangspiel", label: "Fangspiel", bild: 1, braucht: "zappeln" },
];

export interface Angebot {
    /** The caller offers the catch game. */
    fangspiel?: boolean;
    /** The pictures of a user-made figure, or null for the built-in ones. */
    eigenePosen?: readonly string[] | null;
}

export function aktionenFuer(figur: string, a: Angebot = {}): Aktion[] {
    return AKTIONEN.filter((x) => {
        if (x.pose === "fangspiel") return !!a.fangspiel;
        if (a.eigenePosen) return a.eigenePosen.includes(x.pose);
        if (ist3D(figur)) return !x.braucht || x.pose === "fliegen";
        return !x.braucht || motion(figur, x.braucht) !== null;
    });
}

export const AKTION_HALTEN_MS = 6000;

export interface AktionsHandler {
    fangspiel?: () => void;
    zeichnen?: () => void;
    filmen?: (bereich: string) => void;
}

/** Handlers that the drawing, filming and game features register when they exist. */
export const aktionsHandler: AktionsHandler = {};

let halten: ReturnType<typeof setTimeout> | null = null;

export function aktionWaehlen(x: Aktion, store = useAppStore, h: AktionsHandler = aktionsHandler, bereich = ""): void {
    const s = store.getState();
    if (x.pose === "fangspiel") return h.fangspiel?.();
    if (halten !== null) clearTimeout(halten);
    halten = null;
    if (x.pose === "zeichnet" && h.zeichnen) {
        s.setMode("open");
        return h.zeichnen();
    }
    if (x.pose === "video" && h.filmen) {
        s.setMode("open");
        return h.filmen(bereich);
    }
    s.setActionPose(x.pose);
    if (x.pose === "schlafen") return s.setMode("idle");
    const b = motion(s.companion, x.pose);
    if (b && !b.schleife) return;
    halten = setTimeout(() => {
        halten = null;
        if (store.getState().actionPose === x.pose) store.getState().setActionPose(null);
    }, AKTION_HALTEN_MS);
}
