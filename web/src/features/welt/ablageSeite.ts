// The page's side of dropping pictures: the webview's file drags switch the drop highlight and, on the drop,
// import the pictures into the current area (see ablage.ts) through the real commands, database and store.
import { getCurrentWebview, invoke, type DragDropEvent } from "../../bridge";
import { t } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { jetztIso } from "../chat/chatEngine";
import { addAreaImage, saveMessage } from "../daten/db";
import { bereichsBilderNeuLaden } from "../galerie/wachsen";
import { bildAblegen } from "../whiteboard/ablegen";
import { ablagePunkt, bilderAblegen, istBildPfad, type AblageBereich, type AblageUmgebung } from "./ablage";

type Store = typeof useAppStore;

/** The area a drop goes to: the one whose conversation is active, else the deepest node of the path that exists. */
export function ablageBereich(store: Store): AblageBereich | null {
    const s = store.getState();
    const konv = s.activeConversation?.id;
    let knoten: OrbitNode | undefined = konv ? s.orbitNodes.find((n) => n.conversationId === konv) : undefined;
    for (let i = s.orbitPath.length - 1; !knoten && i >= 0; i--) knoten = s.orbitNodes.find((n) => n.id === s.orbitPath[i]);
    if (!knoten) return null;
    return { id: knoten.id, conversationId: typeof knoten.conversationId === "string" ? knoten.conversationId : null };
}

function seitenUmgebung(store: Store): AblageUmgebung {
    return {
        importieren: (nodeId, src) => invoke("import_image", { nodeId, src }),
        eintragen: (nodeId, path, name) => addAreaImage(nodeId, path, name, "imported"),
        tafelOffen: () => store.getState().whiteboardOpen,
        groessteZ: () => {
            const s = store.getState();
            return Math.max(0, ...[...s.notes, ...s.boardImages, ...s.boardMedia, ...s.strokes].map((i) => (typeof i.z === "number" ? i.z : 0)));
        },
        aufsBoard: (path, nodeId, lage) => void bildAblegen(path, nodeId, lage),
        galerieNeuLaden: (nodeId) => bereichsBilderNeuLaden(nodeId, store),
        melden: async (conv, text) => {
            const m = { id: crypto.randomUUID(), role: "assistant" as const, content: text, createdAt: jetztIso(), speaker: store.getState().companion };
            await saveMessage(conv, m);
            if (store.getState().activeConversation?.id === conv) store.getState().addMessage(m);
        },
        text: (key) => t(key),
        jetzt: () => Date.now(),
        fehler: (prefix, e) => console.error(prefix, e),
    };
}

/** One drag event of the webview. */
export async function ablageEreignis(e: DragDropEvent, store: Store = useAppStore, u: AblageUmgebung = seitenUmgebung(store)): Promise<void> {
    const s = store.getState();
    if (e.type === "leave") {
        s.setImageDropActive(false);
        return;
    }
    if (e.type === "enter") {
        s.setImageDropActive(e.paths.some(istBildPfad) && s.activeConversation !== null);
        return;
    }
    if (e.type !== "drop") return;
    s.setImageDropActive(false);
    const bereich = ablageBereich(store);
    if (!bereich || !e.paths.some(istBildPfad)) return;
    try {
        await bilderAblegen(e.paths, ablagePunkt(e.position, globalThis.devicePixelRatio || 1), bereich, u);
    } catch (err) {
        console.error("Drop-Import:", err);
    }
}

/** Listens to the webview's file drags; answers the removal. */
export function ablageHoeren(store: Store = useAppStore): () => void {
    let weg: (() => void) | null = null;
    let beendet = false;
    getCurrentWebview()
        .onDragDropEvent((ev) => void ablageEreignis(ev.payload, store))
        .then(
            (fn) => (beendet ? fn() : (weg = fn)),
            (err: unknown) => console.error("Bilder ablegen:", err),
        );
    return () => {
        beendet = true;
        weg?.();
    };
}
