// The one floating panel and the history of panels that led to it.

export type Panel =
    | { kind: "settings"; gruppe: number }
    | { kind: "add"; parentId: string | null }
    | { kind: "edit"; nodeId: string }
    | { kind: "avatar"; figurId?: string }
    | { kind: "info"; text: string; title?: string }
    | {
          kind:
              | "context"
              | "studio"
              | "fav"
              | "ob-settings"
              | "legal"
              | "profile"
              | "figur"
              | "imagesource"
              | "chronicle"
              | "nutzer"
              | "sync"
              | "quonda";
      };

const ALS_EINSTELLUNG: Record<string, number> = { "ob-settings": 1, studio: 2, figur: 3, profile: 4 };
const VERLAUF_MAX = 8;

/** Older names of settings screens open the matching settings group. */
export function normalisiere(panel: Panel): Panel {
    const gruppe = ALS_EINSTELLUNG[panel.kind];
    return gruppe === undefined ? panel : { kind: "settings", gruppe };
}

export function gleichesPanel(a: Panel, b: Panel): boolean {
    if (a.kind !== b.kind) return false;
    if (a.kind === "edit" && b.kind === "edit") return a.nodeId === b.nodeId;
    if (a.kind === "avatar" && b.kind === "avatar") return a.figurId === b.figurId;
    return true;
}

export interface PanelStand {
    panel: Panel | null;
    panelVerlauf: Panel[];
}

/** Opens `next` (or closes with null), keeping the history of panels the user came through. */
export function panelOeffnen(stand: PanelStand, next: Panel | null): PanelStand {
    if (next === null) return { panel: null, panelVerlauf: [] };
    const neu = normalisiere(next);
    const offen = stand.panel;
    if (offen === null) return { panel: neu, panelVerlauf: [] };
    if (gleichesPanel(offen, neu)) return { panel: neu, panelVerlauf: stand.panelVerlauf };
    const frueher = stand.panelVerlauf.findIndex((p) => gleichesPanel(p, neu));
    if (frueher >= 0) return { panel: neu, panelVerlauf: stand.panelVerlauf.slice(0, frueher) };
    return { panel: neu, panelVerlauf: [...stand.panelVerlauf, offen].slice(-VERLAUF_MAX) };
}

/** One step back through the history, or closed when there is none. */
export function panelZurueck(stand: PanelStand): PanelStand {
    const letztes = stand.panelVerlauf[stand.panelVerlauf.length - 1];
    if (!letztes) return { panel: null, panelVerlauf: [] };
    return { panel: letztes, panelVerlauf: stand.panelVerlauf.slice(0, -1) };
}
