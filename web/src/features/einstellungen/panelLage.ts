// Where the floating panel sits: its stored offset from the page's anchor point, the limits while it is
// dragged and the pull-back that keeps it inside the page after the page or the panel changed size.
import { LOKAL } from "../../shared/keys";
import type { Panel } from "../../store/panel";

export interface Lage {
    x: number;
    y: number;
}

/** Kinds shown inside the settings frame; they share one stored position. */
export const RAHMEN_ARTEN = new Set<Panel["kind"]>(["settings", "imagesource", "nutzer", "sync", "legal"]);

/** Kinds shown wide, and the one shown extra wide. */
const BREIT = new Set<Panel["kind"]>([
    ...RAHMEN_ARTEN,
    "legal",
    "profile",
    "figur",
    "imagesource",
    "chronicle",
    "avatar",
    "ob-settings",
]);
export function breite(kind: Panel["kind"]): "schmal" | "breit" | "extrabreit" {
    if (kind === "avatar") return "extrabreit";
    return BREIT.has(kind) ? "breit" : "schmal";
}

const RAND = 8;
const HALB_STANDARD = { a: 330 / 2, b: 200 / 2 };

/** The local-storage key of a kind's offset. */
export function lageSchluessel(kind: Panel["kind"]): string {
    return LOKAL.panelPos(RAHMEN_ARTEN.has(kind) ? "einstellungen" : kind);
}

/** A stored offset; anything missing or broken is the page's anchor. */
export function gespeicherteLage(text: string | null): Lage {
    if (text === null) return { x: 0, y: 0 };
    try {
        const wert: unknown = JSON.parse(text);
        if (typeof wert === "object" && wert !== null) {
            const { x, y } = wert as Record<string, unknown>;
            if (typeof x === "number" && typeof y === "number" && Number.isFinite(x) && Number.isFinite(y)) return { x, y };
        }
    } catch {
        // broken JSON: the anchor
    }
    return { x: 0, y: 0 };
}

export interface Masse {
    /** The panel's half width and half height, null while it was never measured. */
    halb: { a: number; b: number } | null;
    /** The page, and with `oben` the height its top edge keeps for a bar of its own (the world's title bar). */
    seite: { breite: number; hoehe: number; oben?: number };
}

function klemme(wert: number, min: number, max: number): number {
    // A panel larger than the page keeps its top (or centre) in view rather than jumping to the far edge.
    if (min > max) return Math.round(min);
    return Math.round(Math.min(max, Math.max(min, wert)));
}

/**
 * The offset kept inside the page. The panel's centre sits at half the page's width and 45 % of its
 * height, so it may move ±(W/2 − a − 8) sideways and −(0.45·H − b − 8) … (0.55·H − b − 8) up and down;
 * a bar at the page's top (`oben`) moves the upper limit down by its height.
 */
export function lageKlemmen(lage: Lage, { halb, seite }: Masse): Lage {
    const { a, b } = halb ?? HALB_STANDARD;
    const seitlich = Math.max(0, seite.breite / 2 - a - RAND);
    return {
        x: klemme(lage.x, -seitlich, seitlich),
        y: klemme(lage.y, -(0.45 * seite.hoehe - b - RAND - (seite.oben ?? 0)), 0.55 * seite.hoehe - b - RAND),
    };
}
