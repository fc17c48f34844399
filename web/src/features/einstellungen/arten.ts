// What the panel host shows for each kind: its title and, for the kinds inside the settings frame, the group.
import type { Panel } from "../../store/panel";

type Uebersetze = (key: string, werte?: Record<string, string | number>) => string;

/** The six settings groups in their fixed order. */
export const GRUPPEN = [
    { nr: 1, name: "Sprechen & Modelle", icon: "gehirn" },
    { nr: 2, name: "Malen & Bilder", icon: "zauberstab" },
    { nr: 3, name: "Figur & Aussehen", icon: "figuren" },
    { nr: 4, name: "Du & Profile", icon: "person" },
    { nr: 5, name: "Privatsphäre & Außenwelt", icon: "schloss" },
    { nr: 6, name: "System", icon: "einstellungen" },
] as const;

const GRUPPE_DER_ART: Partial<Record<Panel["kind"], number>> = { imagesource: 2, nutzer: 4, sync: 5, legal: 6 };

/** The group marked in the side bar, or null for kinds outside the settings frame. */
export function rahmenGruppe(panel: Panel): number | null {
    if (panel.kind === "settings") return GRUPPEN.some((g) => g.nr === panel.gruppe) ? panel.gruppe : 1;
    return GRUPPE_DER_ART[panel.kind] ?? null;
}

export function panelTitel(panel: Panel, t: Uebersetze, begleiterName: string): string {
    switch (panel.kind) {
        case "settings":
            return t("panel.settings");
        case "imagesource":
            return t("panel.imageSource");
        case "nutzer":
            return t("pf.zeile");
        case "sync":
            return "Handy-Sync";
        case "legal":
            return t("panel.legal");
        case "add":
            return t("panel.newArea");
        case "edit":
            return t("panel.editArea");
        case "context":
            return t("panel.contextHelp");
        case "fav":
            return t("panel.favorites");
        case "figur":
            return t("panel.figure");
        case "avatar":
            return panel.figurId ? "Eigene Figur bearbeiten" : "Eigene Figur anlegen";
        case "chronicle":
            return t("chr.titel");
        case "quonda":
            return t("panel.quonda", { name: begleiterName });
        case "info":
            return panel.title ?? "";
        default:
            return t("panel.settings");
    }
}
