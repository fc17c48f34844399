// The services the map's panels and team play use: the island's notes (loading, adding, moving, editing,
// sending to another island) and a short question to the chat model.
import { askModel, type OllamaProvider } from "../chat/ollama";
import { provider } from "../chat/provider";
import { useAppStore } from "../../store/appStore";
import { gedankeSenden, insertNote, loadNotes, updateObjectText, updatePlacement, type Note } from "../daten/inhalte";

export const notizDienst = {
    laden: (insel: string): Promise<Note[]> => loadNotes(insel),
    neu: (note: Note): Promise<void> => insertNote(note),
    bewegen: (placementId: string, x: number, y: number): Promise<void> => updatePlacement(placementId, { x, y }),
    text: (id: string, text: string): Promise<void> => updateObjectText(id, text),
    schicken: (noteId: string, zielInsel: string): Promise<"ok" | "schon-da"> => gedankeSenden(noteId, zielInsel),
};

const keinDemo = { send: (): Promise<string> => Promise.reject("Kein Sprachmodell erreichbar") };

/** The model's answer to one user message under `system`; null without a chat model or on failure. */
export async function modellFragen(system: string, frage: string, modell: OllamaProvider = provider): Promise<string | null> {
    if (modell.hasNoModel) return null;
    try {
        return await askModel(modell, keinDemo, { system, messages: [{ role: "user", content: frage }] }, () => {});
    } catch {
        return null;
    }
}

/** The delivery's closing line for the note's target island. */
export function lieferText(ergebnis: "ok" | "schon-da" | "fehler", label: string | null): string {
    const ziel = label ?? "der Insel";
    if (ergebnis === "ok") return `📦 Die Notiz ist auf „${ziel}“ angekommen — er liegt jetzt auch auf deren Whiteboard.`;
    if (ergebnis === "schon-da") return `📦 Die Notiz liegt auf „${ziel}“ schon.`;
    return "📦 Die Lieferung ist schiefgegangen — die Notiz bleibt, wo sie war.";
}

/** Sends the note to the target island and says how it went; a failure leaves it where it was. */
export async function notizAbliefern(noteId: string, ziel: string, melden: (text: string) => void): Promise<void> {
    const label = useAppStore.getState().orbitNodes.find((n) => n.id === ziel)?.label ?? null;
    try {
        melden(lieferText(await notizDienst.schicken(noteId, ziel), label));
    } catch (e) {
        console.error("Lieferung:", e);
        melden(lieferText("fehler", label));
    }
}
