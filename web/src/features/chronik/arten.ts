// The chronicle's event kinds with their icon and label, and the list grouped by day.
import { dbZeit, tagLabel } from "../../shared/zeit";
import type { ChronikEintrag } from "../daten/chronik";

const ARTEN: Readonly<Record<string, { icon: string; label: string }>> = {
    area_created: { icon: "🏝️", label: "chr.areaCreated" },
    chat: { icon: "💬", label: "ui.conversation" },
    image: { icon: "🎨", label: "chr.image" },
    notes: { icon: "📌", label: "chr.notes" },
    whiteboard: { icon: "✏️", label: "chr.whiteboard" },
    export: { icon: "⬇", label: "chr.exported" },
};

/** An event kind's icon and the key of its label; unknown kinds show "•" and no label. */
export function ereignisArt(kind: string): { icon: string; label: string | null } {
    return ARTEN[kind] ?? { icon: "•", label: null };
}

/** Consecutive events (newest first) with the same day label form one group. */
export function nachTagen(eintraege: ChronikEintrag[], jetzt: number = Date.now(), sprache = "de"): { tag: string; eintraege: ChronikEintrag[] }[] {
    const gruppen: { tag: string; eintraege: ChronikEintrag[] }[] = [];
    for (const e of eintraege) {
        const ms = dbZeit(e.createdAt);
        const tag = Number.isFinite(ms) ? tagLabel(ms, jetzt, sprache) : "";
        const letzte = gruppen[gruppen.length - 1];
        if (letzte && letzte.tag === tag) letzte.eintraege.push(e);
        else gruppen.push({ tag, eintraege: [e] });
    }
    return gruppen;
}
