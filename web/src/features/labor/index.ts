// The laboratory game's place in the Spielwiese: its engine, the levels on the start card and the way out
// onto the farm from the end card.
import { eintrag, erzeugerEintragen } from "../spielwiese/eintraege";
import { STUFEN_LISTE } from "./regeln";
import { erzeugeLabor, gespeicherteStufe } from "./spiel";

export function laborEintragen(): void {
    erzeugerEintragen("walle", erzeugeLabor);
    const e = eintrag("walle");
    if (!e) return;
    e.stufen = { liste: STUFEN_LISTE, gewaehlt: gespeicherteStufe, erkunden: "🧭 Erkunden", erkundenTitel: "Ohne Zeit durchs Labor gehen und zur Tür hinaus auf die Insel" };
    e.draussen = {
        text: "🚪 Nach draußen – die Insel erkunden",
        titel: "Du schlüpfst in die Rolle des Ruzevozodeziras und gehst aus der Tür des Labors auf Omnis Insel",
        ziel: "omni",
        ankunft: "lehrling",
    };
}
