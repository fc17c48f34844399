// The onboarding's answers, the option lists, topic-island icons, and the pure rules of the flow.
import { characters, defaultProps, type UserProfile } from "../chat/persona";
import { ist3D } from "../figur/bewegungen";
import type { ImageSourceMode } from "../../store/types";

export interface Antworten extends UserProfile {
    companion: string;
    tone: string;
    sliders: Record<string, number>;
    imageStyle: string;
}

export function startAntworten(): Antworten {
    return {
        companion: "quonda",
        tone: "kreativ",
        sliders: defaultProps("quonda").sliders,
        name: "",
        age: "",
        situation: [],
        interests: [],
        support: [],
        workstyle: [],
        imageStyle: "fantasy",
    };
}

export const NAME_MAX = 40;

export const OPTIONEN = {
    situation: { liste: "sit", labels: ["Selbstständig", "Kreativarbeit", "Familie", "Angestellt", "Gründung", "Schule", "Studium", "Neuorientierung", "Ruhestand"] },
    interests: { liste: "int", labels: ["Kunst", "Design", "Musik", "KI", "XR / 3D", "Schreiben", "Video", "Fotografie", "Technik", "Natur", "Business", "Games"] },
    support: {
        liste: "sup",
        labels: ["Ideen entwickeln", "Projekte sortieren", "Bilder gestalten", "Videos planen", "Texte schreiben", "Lernen", "Alltag organisieren", "Kreativ bleiben", "Entscheidungen treffen"],
    },
    workstyle: { liste: "ws", labels: ["Schnell und direkt", "Visuell", "Experimentell", "Schritt für Schritt", "Strukturiert", "Spielerisch"] },
} as const;

export type ListenFeld = keyof typeof OPTIONEN;

const INSEL_ICON: Record<string, string> = {
    "Ideen entwickeln": "💡",
    "Projekte sortieren": "🗂️",
    "Bilder gestalten": "🎨",
    "Videos planen": "🎬",
    "Texte schreiben": "✍️",
    Lernen: "📚",
    "Alltag organisieren": "📅",
    "Kreativ bleiben": "🔥",
    "Entscheidungen treffen": "🧭",
    Kunst: "🎨",
    Design: "✏️",
    Musik: "🎵",
    KI: "🧠",
    "XR / 3D": "🕶️",
    Schreiben: "✍️",
    Video: "🎬",
    Fotografie: "📷",
    Technik: "🛠️",
    Natur: "🌿",
    Business: "💼",
    Games: "🎮",
};

export const inselIcon = (label: string): string => (Object.hasOwn(INSEL_ICON, label) ? INSEL_ICON[label]! : "✨");

/** The first two kinds of support and the first two interests, without repeats. */
export function auswahlChips(a: Pick<Antworten, "support" | "interests">): string[] {
    return [...new Set([...a.support.slice(0, 2), ...a.interests.slice(0, 2)])];
}

/** The picks that become topic islands: the chips without labels that already exist there. */
export function themenLabels(a: Pick<Antworten, "support" | "interests">, vorhanden: readonly string[]): string[] {
    return auswahlChips(a).filter((l) => !vorhanden.includes(l));
}

/** Toggles a label in a list. */
export const umschalten = (liste: readonly string[], label: string): string[] =>
    liste.includes(label) ? liste.filter((l) => l !== label) : [...liste, label];

/** The character picked: its recommended tone goes with it. */
export function figurWaehlen(a: Antworten, id: string): Antworten {
    return { ...a, companion: id, tone: characters[id]?.recommendedTone ?? a.tone };
}

/** The picture source after a character is picked: a 3D figure needs the dioramas instead of painted pictures;
 * a 2D figure afterwards switches back, but only what this screen switched. */
export function bildQuelleNachWahl(figur: string, quelle: ImageSourceMode, umgeschaltet: boolean): { quelle: ImageSourceMode; umgeschaltet: boolean } {
    if (ist3D(figur)) return quelle === "model" ? { quelle: "diorama", umgeschaltet: true } : { quelle, umgeschaltet };
    if (umgeschaltet && quelle === "diorama") return { quelle: "model", umgeschaltet: false };
    return { quelle, umgeschaltet };
}

/** The sample text's character: only these have their own samples. */
export const probeFigur = (id: string): string => (["nova", "lui", "pico", "dera"].includes(id) ? id : "quonda");
