// What gives the chat more than the typed question: a look at the screen (sent with its picture to a model
// that can see, then kept as an area's picture or discarded) and a PDF whose text starts a conversation of
// its own under the context help.
import { dialog, errorText, invoke } from "../../bridge";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage, OrbitNode } from "../../store/types";
import { addAreaImage, createConversation, insertOrbitNode, loadOrbitNodes, noteEvent, saveMessage, updateNodeCover } from "../daten/db";
import { navigateTo } from "../orbit/navigation";
import { jetztIso, onSend } from "./chatEngine";

type Store = typeof useAppStore;

export const KONTEXT = "n-kontext";
export const KONTEXT_BLICK = "n-ctx-screenshot";
export const KONTEXT_PDF = "n-ctx-pdf";

const PDF_MAX = 4000;
const PDF_MIN = 30;
export const PDF_LEER = "Aus diesem PDF konnte ich keinen Text lesen (evtl. nur gescannte Bilder).";

export interface KontextUmgebung {
    store: Store;
    senden: (text: string, images?: string[]) => Promise<void>;
    /** Goes to a navigation path and shows the conversation of its last area. */
    oeffnen: (pfad: string[]) => Promise<void>;
    jetzt: () => Date;
}

export const seitenKontext = (): KontextUmgebung => ({
    store: useAppStore,
    senden: (text, images) => onSend(text, images),
    oeffnen: (pfad) => navigateTo(pfad),
    jetzt: () => new Date(),
});

/** The area whose conversation is active, unless it belongs to the context help itself. */
export function gespraechsBereich(nodes: OrbitNode[], conversationId: string | null | undefined): OrbitNode | null {
    if (!conversationId) return null;
    const bereich = nodes.find((n) => n.conversationId === conversationId);
    if (!bereich || bereich.id === KONTEXT || bereich.id.startsWith("n-ctx")) return null;
    for (let p = bereich.parentId, tiefe = 0; p && tiefe < 64; tiefe++) {
        if (p === KONTEXT_BLICK) return null;
        p = nodes.find((n) => n.id === p)?.parentId ?? null;
    }
    return bereich;
}

/** The question that goes with a screen look. */
export function blickFrage(text: string, welt: boolean, bereich: string | null): string {
    let frage =
        text ||
        (welt
            ? "Was ist hier in meiner Welt gerade zu sehen? Beschreib es kurz und hilfreich."
            : "Was sehe ich hier? Beschreib kurz und hilfreich, was gerade auf meinem Bildschirm zu sehen ist.");
    if (bereich !== null) frage += ` Es geht in diesem Gespräch um „${bereich}“ — bring das mit ein, wenn es passt.`;
    frage += " Nenne nur, was auf dem Bild wirklich zu lesen ist; rate keine Knöpfe oder Felder dazu.";
    if (welt)
        frage +=
            " Zu sehen ist die App Quonda.ai selbst: Sie hat keine Registrierung, kein Konto und kein Passwort; ihre Einstellungen sind in sechs Gruppen geordnet (Sprechen & Modelle, Malen & Bilder, Figur & Aussehen, Du & Profile, Privatsphäre & Außenwelt, System).";
    return frage;
}

/** "Blick HH:MM" in local time. */
export function blickLabel(jetzt: Date): string {
    const zwei = (n: number) => String(n).padStart(2, "0");
    return `Blick ${zwei(jetzt.getHours())}:${zwei(jetzt.getMinutes())}`;
}

/** The PDF's text as one line of at most 4000 characters. */
export function pdfInhalt(text: string): string {
    return [...text.replace(/\s+/gu, " ").trim()].slice(0, PDF_MAX).join("");
}

export function pdfName(path: string): string {
    return path.split(/[/\\]/).pop() || "Dokument";
}

export const pdfLabel = (name: string): string => name.replace(/\.pdf$/i, "");

export function pdfFrage(name: string, inhalt: string): string {
    return `Hilf mir mit diesem PDF („${name}"). Hier der Anfang des Inhalts:\n\n${inhalt}\n\nFasse die Kernpunkte kurz zusammen und frag mich, was ich damit vorhabe.`;
}

function fehlerNotiz(store: Store, text: string): void {
    const s = store.getState();
    s.addMessage({ id: crypto.randomUUID(), role: "assistant", content: text, createdAt: jetztIso(), speaker: s.companion });
    s.setMode("open");
}

async function nachrichtMitBild(store: Store, conversationId: string, content: string, imagePath: string): Promise<void> {
    const m: ChatMessage = { id: crypto.randomUUID(), role: "assistant", content, createdAt: jetztIso(), speaker: store.getState().companion, imagePath };
    store.getState().addMessage(m);
    await saveMessage(conversationId, m);
}

/** A screenshot goes with the question to the chat; its scratch copy waits for keeping or discarding. */
export async function lookAtScreen(typed?: string, u: KontextUmgebung = seitenKontext()): Promise<void> {
    const s = () => u.store.getState();
    const text = (typed ?? "").trim();
    s().setActivity("thinking");
    try {
        const welt = s().view === "board";
        const [bild, pfad] = await invoke("capture_screen", { includeUi: welt });
        const bereich = gespraechsBereich(s().orbitNodes, s().activeConversation?.id);
        await u.senden(blickFrage(text, welt, bereich?.label ?? null), [bild]);
        if (pfad) s().setPendingShot(pfad);
    } catch (error) {
        s().setActivity("ready");
        fehlerNotiz(u.store, errorText(error));
    }
}

/** Moves the pending screen look into the profile and files it with the conversation's area or a new one. */
export async function keepLook(u: KontextUmgebung = seitenKontext()): Promise<void> {
    const s = () => u.store.getState();
    const pfad = s().pendingShot;
    if (!pfad) return;
    s().setPendingShot(null);
    try {
        const behalten = await invoke("keep_screenshot", { path: pfad });
        const bereich = gespraechsBereich(s().orbitNodes, s().activeConversation?.id);
        const bereichsGespraech = typeof bereich?.conversationId === "string" ? bereich.conversationId : null;
        if (bereich && bereichsGespraech) {
            await addAreaImage(bereich.id, behalten, "Bildschirm-Blick", "screenshot");
            await noteEvent("image", bereich.label, bereich.id, "Bildschirm-Blick behalten");
            await nachrichtMitBild(u.store, bereichsGespraech, translate(s().language, "msg.keptInTopic", { thema: bereich.label }), behalten);
            return;
        }
        const label = blickLabel(u.jetzt());
        const conversationId = await createConversation(label);
        const node: OrbitNode = {
            id: crypto.randomUUID(),
            parentId: KONTEXT_BLICK,
            label,
            type: "branch",
            icon: "📸",
            color: "blue",
            position: s().orbitNodes.filter((n) => n.parentId === KONTEXT_BLICK && n.type === "branch").length,
            world: null,
            conversationId,
            coverPath: behalten,
            favorite: false,
            tag: "Blick",
        };
        await insertOrbitNode(node);
        await updateNodeCover(node.id, behalten);
        await addAreaImage(node.id, behalten, "Bildschirm-Blick", "screenshot");
        await noteEvent("area_created", label, node.id, "Bildschirm-Blick behalten");
        s().setOrbitNodes(await loadOrbitNodes());
        await u.oeffnen([KONTEXT, KONTEXT_BLICK, node.id]);
        await nachrichtMitBild(u.store, conversationId, translate(s().language, "msg.kept"), behalten);
    } catch (error) {
        console.error("Behalten fehlgeschlagen:", error);
    }
}

/** Drops the pending screen look and deletes its scratch copy. */
export async function discardLook(u: KontextUmgebung = seitenKontext()): Promise<void> {
    const pfad = u.store.getState().pendingShot;
    if (!pfad) return;
    u.store.getState().setPendingShot(null);
    await invoke("discard_file", { path: pfad }).catch((error: unknown) => console.error("Verwerfen fehlgeschlagen:", error));
}

/** A PDF the user picks becomes an area under the context help, and its text the first question there. */
export async function readPdfIntoChat(u: KontextUmgebung = seitenKontext()): Promise<void> {
    const pfad = await dialog.open({ filters: [{ name: "PDF", extensions: ["pdf"] }] }).catch((error: unknown) => {
        console.error("PDF-Auswahl fehlgeschlagen:", error);
        return null;
    });
    if (!pfad) return;
    const s = () => u.store.getState();
    s().setActivity("thinking");
    try {
        const text = await invoke("read_pdf_text", { path: pfad });
        const name = pdfName(pfad);
        const inhalt = pdfInhalt(text);
        if ([...inhalt].length < PDF_MIN) throw PDF_LEER;
        const label = pdfLabel(name);
        const conversationId = await createConversation(label);
        const geschwister = s().orbitNodes.filter((n) => n.parentId === KONTEXT_PDF && n.type === "branch");
        const node: OrbitNode = {
            id: crypto.randomUUID(),
            parentId: KONTEXT_PDF,
            label,
            type: "branch",
            icon: "📄",
            color: "blue",
            position: geschwister.length === 0 ? 0 : Math.max(...geschwister.map((n) => (typeof n.position === "number" ? n.position : 0))) + 1,
            world: null,
            conversationId,
            coverPath: null,
            favorite: false,
            tag: "PDF",
        };
        await insertOrbitNode(node);
        await noteEvent("area_created", label, node.id, "PDF-Hilfe");
        s().setOrbitNodes(await loadOrbitNodes());
        await u.oeffnen([KONTEXT, KONTEXT_PDF, node.id]);
        await u.senden(pdfFrage(name, inhalt));
    } catch (error) {
        s().setActivity("ready");
        fehlerNotiz(u.store, errorText(error));
    }
}
