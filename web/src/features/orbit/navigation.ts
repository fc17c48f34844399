// What the navigation does: the click on a node by its type, going to a path or home, opening an area with
// its own conversation, and the editing operations. The database is the truth: every edit writes first and
// then reloads the whole tree.
import { dialog, invoke } from "../../bridge";
import { LOKAL } from "../../shared/keys";
import { lokalEntfernen } from "../../shared/lokal";
import { t } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { askModel, type OllamaProvider } from "../chat/ollama";
import { jetztIso } from "../chat/chatEngine";
import { gespraechZeigen, heimZeigen } from "../chat/gespraech";
import { displayName, profilAus } from "../chat/persona";
import { provider } from "../chat/provider";
import { chatHaken } from "../chat/haken";
import {
    createConversation,
    deleteOrbitNodes,
    getSetting,
    insertOrbitNode,
    linkNodeConversation,
    loadMessages,
    loadOrbitNodes,
    noteEvent,
    saveMessage,
    setNodeFavorite,
    setNodeTag,
    updateNodeParent,
    updateOrbitNode,
    writeSiblingOrder,
} from "../daten/db";
import { BEREICHSARTEN, darfUmziehen, exportDateiname, exportZeilen, getauscht, istFest, mitNachkommen, neuePosition, pathTo } from "./baum";

type Store = typeof useAppStore;
const st = () => useAppStore.getState();

/** Actions of other parts that a node can start (screen look, PDF help, updates, the world view). */
export const knotenAktionen = {
    bildschirmBlick: () => {},
    pdfHilfe: () => {},
    updatesPruefen: () => {},
    weltUmschalten: () => {},
};

export async function neuLaden(store: Store = useAppStore): Promise<void> {
    store.getState().setOrbitNodes(await loadOrbitNodes());
}

export function goHome(store: Store = useAppStore): Promise<void> {
    return heimZeigen(store);
}

/** Gives an area without a conversation its own, then shows it. */
export async function openArea(node: OrbitNode, store: Store = useAppStore): Promise<void> {
    const s = () => store.getState();
    let conversationId = typeof node.conversationId === "string" ? node.conversationId : null;
    if (!conversationId) {
        try {
            conversationId = await createConversation(node.label);
            await linkNodeConversation(node.id, conversationId);
            const id = conversationId;
            s().setOrbitNodes(s().orbitNodes.map((n) => (n.id === node.id ? { ...n, conversationId: id } : n)));
        } catch (error) {
            console.error("Bereichs-Chat konnte nicht angelegt werden:", error);
            return;
        }
    }
    s().setWhiteboardOpen(false);
    await gespraechZeigen(conversationId, node.label, store);
}

/** Whether reaching this node opens its conversation: areas do, the settings and context-help branches and
 *  the action points do not (they would otherwise each get a chat of their own that shows up as an area). */
export function oeffnetBereich(node: OrbitNode): boolean {
    return node.type === "branch" && node.id !== "n-kontext" && node.id !== "n-einstellungen";
}

export async function navigateTo(pfad: string[], store: Store = useAppStore): Promise<void> {
    if (pfad.length === 0) return goHome(store);
    store.getState().setOrbitPath(pfad);
    const node = store.getState().orbitNodes.find((n) => n.id === pfad[pfad.length - 1]);
    if (node && oeffnetBereich(node)) await openArea(node, store);
}

/** The area new content goes into: the owner of the active conversation, else the deepest node of the path. */
export function currentArea(): OrbitNode | null {
    const s = st();
    const aktiv = s.activeConversation?.id;
    const eigner = aktiv ? s.orbitNodes.find((n) => n.conversationId === aktiv) : undefined;
    if (eigner) return eigner;
    for (let i = s.orbitPath.length - 1; i >= 0; i--) {
        const n = s.orbitNodes.find((k) => k.id === s.orbitPath[i]);
        if (n) return n;
    }
    return null;
}

export async function selectNode(node: OrbitNode): Promise<void> {
    const s = st();
    if (s.actionPose === "schlafen") s.setActionPose(null);
    switch (node.type) {
        case "branch": {
            const pfad = pathTo(s.orbitNodes, node);
            s.setOrbitPath(s.orbitPath.includes(node.id) ? pfad.slice(0, -1) : pfad);
            s.setPanel(null);
            if (oeffnetBereich(node)) await openArea(node);
            return;
        }
        case "add":
            return s.setPanel({ kind: "add", parentId: node.parentId });
        case "action-home":
            return goHome();
        case "action-fav":
            return s.setPanel({ kind: "fav" });
        case "action-chronicle":
            return s.setPanel({ kind: "chronicle" });
        case "action-screenshot":
            s.setPanel(null);
            return knotenAktionen.bildschirmBlick();
        case "action-pdf":
            s.setPanel(null);
            return knotenAktionen.pdfHilfe();
        case "action-sprechen":
        case "action-settings":
            return s.setPanel({ kind: "settings", gruppe: 1 });
        case "action-studio":
            return s.setPanel({ kind: "settings", gruppe: 2 });
        case "action-gruppe":
            return s.setPanel({ kind: "settings", gruppe: Number(node.id.slice(-1)) || 1 });
        case "action-legal":
            return s.setPanel({ kind: "legal" });
        case "action-tidy":
            return tidyNavigation();
        case "action-sync":
            return s.setPanel({ kind: "sync" });
        case "action-update":
            s.setPanel(null);
            return knotenAktionen.updatesPruefen();
        case "action-onboarding":
            return s.setPanel({ kind: "profile" });
        case "action-restart":
            return s.setPanel({ kind: "nutzer" });
        case "action-context":
            return s.setPanel({ kind: "context" });
        case "action-view":
            return knotenAktionen.weltUmschalten();
    }
}

/** Creates an area under `parentId`; the panel closes also after a failure. */
export async function createArea(parentId: string | null, name: string, artId: string): Promise<void> {
    const label = name.trim();
    if (!label) return;
    const art = BEREICHSARTEN.find((a) => a.id === artId) ?? BEREICHSARTEN[0]!;
    try {
        const conversationId = await createConversation(label);
        const node: OrbitNode = {
            id: crypto.randomUUID(),
            parentId,
            label,
            type: "branch",
            icon: art.icon,
            color: "blue",
            position: neuePosition(st().orbitNodes, parentId),
            world: null,
            conversationId,
            coverPath: null,
            favorite: false,
            tag: art.label,
        };
        await insertOrbitNode(node);
        await neuLaden();
        noteEvent("area_created", label, node.id, art.label).catch(() => {});
        await greetNewArea(node);
        if (label.split(/\s+/).length >= 3) chatHaken.bereichsBild(node.id, conversationId);
    } catch (error) {
        console.error("Bereich konnte nicht gespeichert werden:", error);
    } finally {
        st().setPanel(null);
    }
}

/** Only the model greets: when it cannot answer, the fixed welcome text is stored, never a demo answer. */
const keinDemo = { send: (): Promise<string> => Promise.reject("Kein Sprachmodell erreichbar") };

/** Stores a greeting in the new area's conversation: from the model when it answers, else a fixed text. */
export async function greetNewArea(node: OrbitNode, modell: OllamaProvider = provider): Promise<void> {
    const conversationId = typeof node.conversationId === "string" ? node.conversationId : null;
    if (!conversationId) return;
    const tag = typeof node.tag === "string" && node.tag ? node.tag : null;
    let gruss = "";
    if (!modell.hasNoModel) {
        try {
            const name = profilAus(await getSetting("profile")).name;
            const frage =
                `Der Mensch hat gerade einen neuen Bereich „${node.label}"${tag ? ` vom Typ „${tag}"` : ""} angelegt.${name ? ` Dein Mensch heißt ${name}.` : ""}` +
                " Begrüße ihn warm und kurz (1–2 Sätze, Deutsch, du-Form), nimm konkret Bezug auf den Namen und die Art des Bereichs und frag, was als Erstes hier rein soll. Nur die Begrüßung, keine Anführungszeichen.";
            gruss = (await askModel(modell, keinDemo, { messages: [{ role: "user", content: frage }] }, () => {})).replace(/^[\s"„“”']+|[\s"„“”']+$/g, "");
        } catch {
            gruss = "";
        }
    }
    if (!gruss) gruss = tag ? t("msg.welcomeTag", { name: node.label, tag }) : t("msg.welcome", { name: node.label });
    await saveMessage(conversationId, { id: crypto.randomUUID(), role: "assistant", content: gruss, createdAt: jetztIso(), speaker: st().companion });
}

export async function saveEdit(node: OrbitNode, f: { label: string; icon: string; color: string; tag: string | null }): Promise<void> {
    const bereich = node.type === "branch";
    try {
        const label = bereich ? f.label.trim() || node.label : node.label;
        await updateOrbitNode(node.id, { label, icon: bereich ? f.icon : String(node.icon ?? "●"), color: f.color });
        if (bereich) await setNodeTag(node.id, f.tag?.trim() || null);
        await neuLaden();
        const aktiv = st().activeConversation;
        if (aktiv && aktiv.id === node.conversationId) st().setActiveConversation({ id: aktiv.id, label });
    } catch (error) {
        console.error("Bereich konnte nicht geändert werden:", error);
    } finally {
        st().setPanel(null);
    }
}

export async function verschiebePosition(id: string, richtung: -1 | 1): Promise<void> {
    const ids = getauscht(st().orbitNodes, id, richtung);
    if (!ids) return;
    try {
        await writeSiblingOrder(ids);
        await neuLaden();
    } catch (error) {
        console.error("Position konnte nicht geändert werden:", error);
    }
}

export async function favoritUmschalten(node: OrbitNode): Promise<void> {
    try {
        await setNodeFavorite(node.id, node.favorite !== true);
        await neuLaden();
    } catch (error) {
        console.error("Favorit konnte nicht gesetzt werden:", error);
    }
}

/** Deletes a user's area with everything below it; their conversations stay in the database. Built-in nodes
 * are never deleted: nothing would bring them back. */
export async function deleteArea(node: OrbitNode): Promise<void> {
    if (node.type !== "branch" || istFest(node.id)) return;
    const ids = mitNachkommen(st().orbitNodes, node.id).filter((id) => !istFest(id));
    try {
        await deleteOrbitNodes(ids);
        st().setOrbitPath(st().orbitPath.filter((id) => !ids.includes(id)));
        await neuLaden();
        st().setPanel(null);
    } catch (error) {
        console.error("Bereich konnte nicht gelöscht werden:", error);
    }
}

export async function moveArea(nodeOrId: OrbitNode | string, targetId: string): Promise<void> {
    const nodes = st().orbitNodes;
    const node = typeof nodeOrId === "string" ? nodes.find((n) => n.id === nodeOrId) : nodeOrId;
    if (!node || !darfUmziehen(nodes, node, targetId)) return;
    const ziel = nodes.find((n) => n.id === targetId);
    const ja = await dialog.confirm(t("umzug.frage", { was: node.label, wohin: ziel?.label ?? "?" }), {
        title: t("umzug.titel"),
        kind: "info",
        okLabel: t("umzug.ja"),
        cancelLabel: t("common.cancel"),
    });
    if (!ja) return;
    try {
        const kinder = nodes.filter((n) => n.parentId === targetId).map((n) => (typeof n.position === "number" ? n.position : 0));
        await updateNodeParent(node.id, targetId, kinder.length ? Math.max(...kinder) + 1 : 0);
        noteEvent("area_created", node.label, node.id, "Umzug in andere Insel").catch(() => {});
        await neuLaden();
        const zielNeu = st().orbitNodes.find((n) => n.id === targetId);
        st().setOrbitPath([...(zielNeu ? pathTo(st().orbitNodes, zielNeu) : [targetId]), node.id]);
    } catch (error) {
        console.error("Umzug fehlgeschlagen:", error);
    }
}

export function tidyNavigation(): void {
    lokalEntfernen(LOKAL.orbitOffsets);
    lokalEntfernen(LOKAL.boardOffset);
    const s = st();
    s.setPanel(null);
    s.setBoardOffset({ x: 0, y: 0 });
    s.tidyOrbitNow();
    s.addMessage({ id: crypto.randomUUID(), role: "assistant", content: t("msg.tidied"), createdAt: jetztIso(), speaker: s.companion });
    s.setMode("open");
}

export async function exportArea(nodeId?: string): Promise<void> {
    try {
        const s = st();
        const node = nodeId ? s.orbitNodes.find((n) => n.id === nodeId) : currentArea();
        if (!node) return;
        const aktuell = currentArea()?.id === node.id;
        const conversationId = aktuell ? s.activeConversation?.id : typeof node.conversationId === "string" ? node.conversationId : null;
        if (!conversationId) return;
        const messages = await loadMessages(conversationId, 500);
        const md = exportZeilen({
            label: node.label,
            datum: new Date().toLocaleString("de-DE"),
            nachrichten: messages.map((m) => ({ wer: m.role === "user" ? "Du" : m.speaker ? displayName(m.speaker) : "Quonda", text: m.content })),
            notizen: aktuell ? s.notes.map((n) => (typeof n.text === "string" ? n.text : "")) : [],
            bilder: [],
        });
        const path = await dialog.save({ defaultPath: exportDateiname(node.label), filters: [{ name: "Markdown", extensions: ["md"] }] });
        if (!path) return;
        await invoke("write_text_file", { path, content: md });
        noteEvent("export", node.label, node.id, "Als Markdown gesichert").catch(() => {});
        const hinweis = { id: crypto.randomUUID(), role: "assistant" as const, content: `⬇ Diese Insel ist gesichert:\n${path}`, createdAt: jetztIso(), speaker: s.companion };
        await saveMessage(conversationId, hinweis);
        if (st().activeConversation?.id === conversationId) st().addMessage(hinweis);
    } catch (error) {
        console.error("Export fehlgeschlagen:", error);
    }
}

/** The window events other views send to the navigation; returns a function that stops listening. */
export function fensterEreignisse(ziel: Pick<Window, "addEventListener" | "removeEventListener"> = window): () => void {
    const insel = (e: Event) => {
        const id = (e as CustomEvent<unknown>).detail;
        const node = st().orbitNodes.find((n) => n.id === id);
        if (st().actionPose === "schlafen") st().setActionPose(null);
        if (node) void navigateTo(pathTo(st().orbitNodes, node));
    };
    const aufraeumen = () => tidyNavigation();
    const exportieren = (e: Event) => {
        const id = (e as CustomEvent<unknown>).detail;
        void exportArea(typeof id === "string" ? id : undefined);
    };
    ziel.addEventListener("quonda-insel", insel);
    ziel.addEventListener("quonda-aufraeumen", aufraeumen);
    ziel.addEventListener("quonda-export", exportieren);
    return () => {
        ziel.removeEventListener("quonda-insel", insel);
        ziel.removeEventListener("quonda-aufraeumen", aufraeumen);
        ziel.removeEventListener("quonda-export", exportieren);
    };
}
