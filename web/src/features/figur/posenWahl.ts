// What the overlay figure shows (an action pose, the activity, listening, sitting or standing), how that
// pose is drawn, and the status dot beside it.
import type { Activity, Mode } from "../../store/types";
import { ist3D, istBildFigur, motion, motion3d, motionForPose } from "./bewegungen";

export const FESTE_POSEN: readonly string[] = [
    "sitzt", "steht", "denkt", "redet", "winkt", "tanzt", "schlafen", "zeigt", "laeuft", "vitruvian", "zeichnet",
    "video", "singt-mikrofon1", "singt-mikrofon2", "zuhoeren",
];

export interface FigurLage {
    figur: string;
    mode: Mode;
    activity: Activity;
    actionPose: string | null;
    /** Microphone on and the user speaking. */
    nutzerSpricht: boolean;
    /** The pictures of a user-made figure, or null for the built-in ones. */
    eigenePosen?: readonly string[] | null;
}

export function kannAktionZeigen(figur: string, pose: string, eigenePosen?: readonly string[] | null): boolean {
    return (
        FESTE_POSEN.includes(pose) ||
        motion(figur, pose) !== null ||
        (eigenePosen?.includes(pose) ?? false) ||
        (pose === "fliegen" && ist3D(figur)) ||
        motion3d(figur, pose) !== null
    );
}

const NACH_AKTIVITAET: Partial<Record<Activity, string>> = { greeting: "winkt", thinking: "denkt", speaking: "redet" };

export function waehlePose(l: FigurLage): string {
    if (l.actionPose && kannAktionZeigen(l.figur, l.actionPose, l.eigenePosen)) return l.actionPose;
    const a = NACH_AKTIVITAET[l.activity];
    if (a) return a;
    if (l.nutzerSpricht && (istBildFigur(l.figur) || ist3D(l.figur))) return "zuhoeren";
    return l.mode === "idle" ? "sitzt" : "steht";
}

/** A hovered 3D figure waves this long, and not again before the pause has passed since the last wave. */
export const HOVER_WINKEN_MS = 2600;
export const HOVER_WINKEN_PAUSE_MS = 30_000;

export interface HoverLage {
    figur: string;
    mode: Mode;
    actionPose: string | null;
    zieht: boolean;
    jetzt: number;
    /** When it last waved on hover (ms, same clock as `jetzt`), or null. */
    zuletzt: number | null;
}

export const hoverWinkt = (l: HoverLage): boolean =>
    ist3D(l.figur) && l.mode !== "idle" && !l.actionPose && !l.zieht && (l.zuletzt === null || l.jetzt - l.zuletzt >= HOVER_WINKEN_PAUSE_MS);

export type Darstellung =
    | { art: "bewegung"; name: string }
    | { art: "3d"; pose: string }
    | { art: "bild"; pose: string; klasse: string };

export function darstellung(figur: string, pose: string): Darstellung {
    const m = motionForPose(figur, pose);
    if (m) return { art: "bewegung", name: m };
    if (ist3D(figur)) return { art: "3d", pose };
    return { art: "bild", pose, klasse: pose === "tanzt" ? "dancing" : pose === "laeuft" ? "running" : "" };
}

export interface StatusPunkt {
    zustand: "greeting" | "ready" | "thinking" | "speaking" | "offline";
    farbe: string;
    puls: boolean;
    /** The tooltip's text key. */
    titel: string;
}

const PUNKTE: Record<StatusPunkt["zustand"], Omit<StatusPunkt, "zustand">> = {
    greeting: { farbe: "#0074d9", puls: false, titel: "punkt.begruesst" },
    ready: { farbe: "#0074d9", puls: false, titel: "dancer.ready" },
    thinking: { farbe: "#d9a800", puls: true, titel: "dancer.thinking" },
    speaking: { farbe: "#eb0000", puls: false, titel: "punkt.antwortet" },
    offline: { farbe: "#757575", puls: false, titel: "punkt.offline" },
};

export function statusPunkt(activity: Activity, providerStatus: string): StatusPunkt {
    const zustand = providerStatus !== "available" && providerStatus !== "loading" ? "offline" : activity;
    return { zustand, ...PUNKTE[zustand] };
}

/** The figure's tooltip in mode "idle" (a text key). */
export const IDLE_TITEL = "dancer.dragMe";
