// How an area's picture grows: painted by the Studio (over an own photo or not), taken from the pool of own
// photos, drawn as a 3D diorama, or not made at all, by the image-source setting. One picture at a time.
import { errorText, invoke } from "../../bridge";
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { lokalSchreiben } from "../../shared/lokal";
import { malStilSuffix } from "../../shared/malStile";
import { keywords } from "../../shared/stichworte";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { BildQuelle, ChatMessage, OrbitNode, PoolImage } from "../../store/types";
import { conversationPicturePrompt, withStyle } from "../chat/auftraege";
import { jetztIso } from "../chat/chatEngine";
import { addAreaImage, getSetting, loadAreaImages, loadMessages, loadPool, noteEvent, saveMessage, updateNodeCover } from "../daten/db";
import { neuLaden } from "../orbit/navigation";
import { anfragen, type Anfrage } from "../studio/auftraege";
import { beschaeftigtBeginnen, type Erzeugungsart } from "../studio/beschaeftigt";
import { dioramaMaler } from "./diorama";
import { Fortschritt } from "./fortschritt";

type Store = typeof useAppStore;

export const MAL_FEHLER =
    "Beim Malen ist etwas schiefgegangen — läuft der Mal-Motor? Du kannst ihn in den Einstellungen neu starten und es dann nochmal versuchen.";
export const DIORAMA_FEHLER = "Das 3D-Diorama konnte nicht entstehen.";

/** What growing a picture reaches outside itself; tests replace it. */
export interface BildUmgebung {
    store: Store;
    studioLaeuft: () => Promise<boolean>;
    malen: (a: Anfrage) => Promise<string>;
    einstellung: (key: string) => Promise<string | null>;
    pool: () => Promise<PoolImage[]>;
    nachrichten: (conversationId: string) => Promise<ChatMessage[]>;
    promptAusGespraech: (node: OrbitNode) => Promise<string | null>;
    bildEintragen: (nodeId: string, path: string, prompt: string | null, source: BildQuelle, sourcePath: string | null) => Promise<void>;
    coverSetzen: (nodeId: string, path: string | null) => Promise<void>;
    chronik: (kind: string, label: string, nodeId: string, detail: string) => Promise<void>;
    nachrichtSpeichern: (conversationId: string, m: ChatMessage) => Promise<void>;
    baumNeuLaden: () => Promise<void>;
    bilderNeuLaden: (nodeId: string) => Promise<void>;
    beschaeftigt: (art: Erzeugungsart) => () => void;
    /** A still picture of the area's diorama as Base64 PNG. */
    dioramaPng: (label: string, seed: string) => Promise<string>;
    bytesImportieren: (nodeId: string, base64Png: string) => Promise<string>;
    merken: (key: string, value: string) => void;
    zufall: () => number;
    jetzt: () => number;
    fortschritt: Fortschritt;
}

/** The area of the active conversation, when it has one. */
export function aktuellerBereich(store: Store): OrbitNode | null {
    const s = store.getState();
    const conv = s.activeConversation?.id;
    return conv ? (s.orbitNodes.find((n) => n.conversationId === conv) ?? null) : null;
}

/** Reloads the area's pictures into the store when it is the current area. */
export async function bereichsBilderNeuLaden(nodeId: string, store: Store = useAppStore): Promise<void> {
    if (aktuellerBereich(store)?.id !== nodeId) return;
    try {
        const bilder = await loadAreaImages(nodeId);
        if (aktuellerBereich(store)?.id === nodeId) store.getState().setAreaImages(bilder);
    } catch (error) {
        console.error("Galerie laden:", error);
    }
}

export const seitenBilder = (): BildUmgebung => ({
    store: useAppStore,
    studioLaeuft: async () => (await invoke("studio_status")).running,
    malen: (a) => invoke(a.cmd, a.args as never) as Promise<string>,
    einstellung: getSetting,
    pool: loadPool,
    nachrichten: (id) => loadMessages(id, 8),
    promptAusGespraech: (node) => conversationPicturePrompt({ conversationId: node.conversationId }),
    bildEintragen: addAreaImage,
    coverSetzen: updateNodeCover,
    chronik: noteEvent,
    nachrichtSpeichern: saveMessage,
    baumNeuLaden: () => neuLaden(),
    bilderNeuLaden: (id) => bereichsBilderNeuLaden(id),
    beschaeftigt: beschaeftigtBeginnen,
    dioramaPng: (label, seed) => dioramaMaler.png(label, seed),
    bytesImportieren: (nodeId, base64Png) => invoke("import_image_bytes", { nodeId, base64Png }),
    merken: lokalSchreiben,
    zufall: Math.random,
    jetzt: Date.now,
    fortschritt: new Fortschritt((p) => useAppStore.getState().setGenProgress(p)),
});

let seite: BildUmgebung | null = null;
const standard = (): BildUmgebung => (seite ??= seitenBilder());

// The busy mark: one picture at a time in the whole window.
let malt = false;

/** Whether a picture is being made right now. */
export const maltGerade = (): boolean => malt;

const konvId = (node: OrbitNode): string | null => (typeof node.conversationId === "string" ? node.conversationId : null);

const sag = (u: BildUmgebung, key: string, params?: Record<string, string | number>) => translate(u.store.getState().language, key, params);

/** The picture's assistant message in the area's conversation, shown when that conversation is the active one. */
async function bildNachricht(u: BildUmgebung, node: OrbitNode, key: string, imagePath: string): Promise<void> {
    const conv = konvId(node);
    if (!conv) return;
    const st = u.store.getState();
    const m: ChatMessage = { id: crypto.randomUUID(), role: "assistant", content: sag(u, key), createdAt: jetztIso(), speaker: st.companion, imagePath };
    await u.nachrichtSpeichern(conv, m);
    if (u.store.getState().activeConversation?.id === conv) u.store.getState().addMessage(m);
}

async function nachErfolg(u: BildUmgebung, node: OrbitNode): Promise<void> {
    await u.baumNeuLaden();
    await u.bilderNeuLaden(node.id);
}

/** The pool photo whose caption shares the most keywords with the area and the prompt. */
export async function pickOwnPhoto(node: OrbitNode, prompt: string | undefined, randomFallback: boolean, u: BildUmgebung = standard()): Promise<PoolImage | null> {
    const pool = await u.pool();
    if (pool.length === 0) return null;
    let bereichsText = `${node.label} ${typeof node.tag === "string" ? node.tag : ""}`;
    const conv = konvId(node);
    if (conv) {
        const letzte = (await u.nachrichten(conv).catch(() => [] as ChatMessage[])).slice(-8);
        bereichsText += ` ${letzte.map((m) => m.content).join(" ")}`;
    }
    const bereich = new Set(keywords(bereichsText));
    const vomPrompt = new Set(keywords(prompt ?? ""));
    const punkte = (p: PoolImage) => keywords(p.caption ?? "").reduce((s, w) => s + (vomPrompt.has(w) ? 2 : 0) + (bereich.has(w) ? 1 : 0), 0);
    const bewertet = pool.map((p) => ({ p, punkte: punkte(p) })).sort((a, b) => b.punkte - a.punkte);
    if (bewertet[0]!.punkte > 0) return bewertet[0]!.p;
    return randomFallback ? pool[Math.min(pool.length - 1, Math.floor(u.zufall() * pool.length))]! : null;
}

/** An own photo becomes the area's picture. */
export async function useOwnPhoto(node: OrbitNode, u: BildUmgebung = standard()): Promise<string | null> {
    const foto = await pickOwnPhoto(node, undefined, true, u);
    if (!foto) return sag(u, "msg.noOwnPhotos");
    await u.bildEintragen(node.id, foto.path, foto.caption || "Eigenes Bild", "imported", null);
    await u.coverSetzen(node.id, foto.path);
    await u.chronik("image", node.label, node.id, "Eigenes Foto gewählt").catch(() => {});
    await nachErfolg(u, node);
    await bildNachricht(u, node, "msg.ownPhoto", foto.path);
    return null;
}

/** A 3D diorama of the area becomes its picture; a repeated one gets a new seed. */
export async function makeDiorama(node: OrbitNode, u: BildUmgebung = standard()): Promise<string | null> {
    try {
        const seed = typeof node.coverPath === "string" && node.coverPath ? `${node.id}:${u.jetzt().toString(36)}` : node.id;
        u.merken(LOKAL.diorama(node.id), seed);
        const png = await u.dioramaPng(node.label, seed);
        const path = await u.bytesImportieren(node.id, png);
        await u.bildEintragen(node.id, path, `Diorama: ${node.label}`, "generated", null);
        await u.coverSetzen(node.id, path);
        await u.chronik("image", node.label, node.id, "3D-Diorama").catch(() => {});
        await nachErfolg(u, node);
        return null;
    } catch (error) {
        console.error("Diorama fehlgeschlagen:", error);
        return DIORAMA_FEHLER;
    }
}

async function malenMitModell(node: OrbitNode, gegeben: string | undefined, ohneFoto: boolean, beides: boolean, u: BildUmgebung): Promise<string | null> {
    const neu = !(typeof node.coverPath === "string" && node.coverPath);
    const freigeben = u.beschaeftigt("bild");
    let begonnen = false;
    let fertig = false;
    try {
        if (!(await u.studioLaeuft().catch(() => false))) {
            return beides ? await useOwnPhoto(node, u) : sag(u, "msg.noPaint");
        }
        // NB: the backend reports no steps for a picture: the line says that it is being made, no more.
        u.fortschritt.starten(sag(u, "msg.painting1", { name: node.label }));
        begonnen = true;
        let prompt = gegeben?.trim() || node.label;
        if (!gegeben?.trim() && konvId(node)) prompt = (await u.promptAusGespraech(node)) ?? prompt;
        const foto = beides && !ohneFoto ? await pickOwnPhoto(node, prompt, false, u) : null;
        const stil = malStilSuffix(u.store.getState().imageStyle);
        const staerke = foto ? await u.einstellung(EINSTELLUNG.imgStaerke).catch(() => null) : null;
        const path = await u.malen(anfragen.bereichsBild(withStyle(prompt, stil), node.id, foto?.path ?? null, staerke));
        await u.bildEintragen(node.id, path, prompt, "generated", foto?.path ?? null);
        await u.coverSetzen(node.id, path);
        await u.chronik("image", node.label, node.id, foto ? "Foto weiterentwickelt" : "Bild gemalt").catch(() => {});
        await nachErfolg(u, node);
        await bildNachricht(u, node, foto ? "msg.enhanced" : neu ? "msg.firstImage2" : "msg.grownImage2", path);
        u.fortschritt.fertig();
        fertig = true;
        return null;
    } catch (error) {
        if (begonnen) u.fortschritt.fehler(sag(u, "msg.paintFailedLine", { fehler: errorText(error) }));
        fertig = true;
        throw error;
    } finally {
        if (begonnen && !fertig) u.fortschritt.abbrechen();
        freigeben();
    }
}

/** Paints or chooses the area's next picture; answers null, or a message for the user. Never throws. */
export async function growAreaImage(node: OrbitNode, prompt?: string, withoutPhoto = false, u: BildUmgebung = standard()): Promise<string | null> {
    if (malt) return sag(u, "msg.busyPaint");
    const modus = u.store.getState().imageSourceMode;
    if (modus === "none") return null;
    malt = true;
    try {
        if (modus === "diorama") return await makeDiorama(node, u);
        if (modus === "own") return await useOwnPhoto(node, u);
        return await malenMitModell(node, prompt, withoutPhoto, modus === "both", u);
    } catch (error) {
        console.error("Bildgenerierung fehlgeschlagen:", error);
        return MAL_FEHLER;
    } finally {
        malt = false;
    }
}

/** The current area's cover becomes the picture; a world picture (null) gives the world picture back. */
export async function setAreaBackground(path: string | null, u: BildUmgebung = standard()): Promise<void> {
    const node = aktuellerBereich(u.store);
    if (!node) return;
    await u.coverSetzen(node.id, path);
    await u.baumNeuLaden();
}
