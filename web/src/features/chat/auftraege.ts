// One-shot jobs for the language model beside the chat: the spelling check after dictation, the video prompt
// writer, picture prompts from the chat or a conversation, the style of a picture prompt, the figure prompt,
// photo keywords and picture descriptions. Each job can only improve its caller's text: a missing model, a
// failure or an answer that fails its check gives null (or the caller's own text), never an error.
import { invoke, convertFileSrc, errorText, httpFetch } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage, OrbitNode } from "../../store/types";
import { getSetting, loadMessages, saveMessage, setImageDescription } from "../daten/db";
import type { DemoProvider } from "./demo";
import { jetztIso } from "./chatEngine";
import { askModel, type Fetcher, type OllamaProvider } from "./ollama";
import { demoProvider, provider } from "./provider";

type Store = typeof useAppStore;

export const KORREKTUR_PROMPT =
    "Du bist eine Rechtschreibprüfung für deutsche Nachrichten aus Spracheingabe oder Tastatur. Du schreibst die Nachricht ab und korrigierst dabei nur falsch geschriebene oder verhörte Wörter. Du beantwortest die Nachricht nie und fügst nichts hinzu. Ist nichts falsch, schreibst du sie unverändert ab. Du gibst nur die Nachricht zurück.";
export const LTX_PROMPT =
    "You write prompts for the video model LTX-Video. Turn the user's wish (any language) into ONE detailed English prompt of 60 to 120 words: start with the main action, then describe the subject's appearance, the movement step by step, the camera movement, lighting and atmosphere, all in present tense and as one flowing paragraph. Describe only what is visible; no sound, no dialogue, no lists, no quotes. Keep everything the user asked for and invent nothing that contradicts it; the action the user describes must happen completely (e.g. if a bird should land, it lands). Translate names of animals, plants and places exactly (Seeadler = white-tailed eagle, Steinadler = golden eagle). Output only the prompt.";
export const LTX_MIT_BILD =
    " The attached picture is the first frame of the video: describe subject, setting, colours and light exactly as they are in the picture, then how the scene starts to move from there. Never invent a different background.";
export const LTX_BLIND =
    " A start image defines the first frame, but you cannot see it: do not describe the background or setting at all, only the subject, its motion and the camera.";
const BILD_PROMPT_AUS_WUNSCH =
    "Du schreibst Bild-Prompts für einen Bildgenerator. Mach aus dem Wunsch EINEN englischen Bild-Prompt (25 bis 45 Wörter): Motiv, wichtigste Details, Komposition und Licht. Wenn der Wunsch sich auf das bisherige Gespräch bezieht, nimm daraus die Einzelheiten auf. Schreibe KEINE Beschriftungen oder Text im Bild vor. Antworte NUR mit dem Prompt, ohne Anführungszeichen und ohne Erklärung.";
const BILD_PROMPT_AUS_GESPRAECH =
    "Lies dieses Gespräch und beschreibe EIN Bild, das seinen Inhalt einfängt. Antworte NUR mit einem englischen Bild-Prompt (max. 25 Wörter), ohne Anführungszeichen.";
const FIGUR_PROMPT =
    "Übersetze diese Beschreibung einer Figur in einen kurzen englischen Bild-Prompt (max. 30 Wörter), nur Aussehen, ohne Anführungszeichen:";
export const STICHWORT_PROMPT = "Beschreibe dieses Bild in 6–12 deutschen Stichwörtern (Motiv, Ort, Stimmung, Farben). Nur die Stichwörter, mit Komma getrennt.";
export const BESCHREIBUNG_PROMPT =
    "Beschreibe dieses Bild in einem kurzen deutschen Satz: die wichtigsten Dinge, Orte und die Stimmung. Steht Text darauf (Rechnung, Fahrplan, Schild …), nenne diese Wörter. Nur die Beschreibung, ohne Einleitung und ohne Anrede.";

const KORREKTUR_LIMIT_MS = 6_000;
const LTX_LIMIT_MS = 40_000;
const BESCHREIBER_PAUSE_MS = 3_000;

/** What the jobs reach outside themselves; tests replace it. */
export interface AuftragsUmgebung {
    store: Store;
    provider: OllamaProvider;
    demo: Pick<DemoProvider, "send">;
    fetcher: Fetcher;
    externAn: () => Promise<boolean>;
    /** A picture file as Base64 through the native reader. */
    bildBase64: (path: string) => Promise<string>;
    /** A picture file as Base64 through its asset address. */
    assetBase64: (path: string) => Promise<string>;
    speichern: (conversationId: string, m: ChatMessage) => Promise<void>;
    nachrichten: (conversationId: string) => Promise<ChatMessage[]>;
    beschreibungSpeichern: (id: string, text: string) => Promise<void>;
    warten: (ms: number) => Promise<void>;
}

async function assetBase64(path: string): Promise<string> {
    const antwort = await fetch(convertFileSrc(path));
    if (!antwort.ok) throw `HTTP ${antwort.status}`;
    const bytes = new Uint8Array(await antwort.arrayBuffer());
    let binaer = "";
    for (let i = 0; i < bytes.length; i += 0x8000) binaer += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binaer);
}

export const seitenAuftraege = (): AuftragsUmgebung => ({
    store: useAppStore,
    provider,
    demo: demoProvider,
    fetcher: httpFetch,
    externAn: async () => (await getSetting(EINSTELLUNG.externAn).catch(() => null)) === "1",
    bildBase64: (path) => invoke("read_image_base64", { path }),
    assetBase64,
    speichern: saveMessage,
    nachrichten: (id) => loadMessages(id),
    beschreibungSpeichern: setImageDescription,
    warten: (ms) => new Promise((r) => setTimeout(r, ms)),
});

const zeichen = (text: string): number => [...text].length;
const kappen = (text: string, n: number): string => (zeichen(text) > n ? [...text].slice(0, n).join("") : text);
const ohneDenken = (text: string): string => text.replace(/<think>[\s\S]*?<\/think>/g, "");

/** The words of a text for the spelling checks: lower case, split at everything but letters and digits. */
export function woerter(text: string): string[] {
    return text
        .toLowerCase()
        .split(/[^\p{L}\p{N}]+/u)
        .filter((w) => w !== "");
}

function lcsLaenge(a: string[], b: string[]): number {
    const zeile = new Array<number>(b.length + 1).fill(0);
    for (const x of a) {
        let diagonal = 0;
        for (let j = 1; j <= b.length; j++) {
            const oben = zeile[j]!;
            zeile[j] = x === b[j - 1] ? diagonal + 1 : Math.max(oben, zeile[j - 1]!);
            diagonal = oben;
        }
    }
    return zeile[b.length]!;
}

/** The corrected text when the answer is a plausible correction of `typed`, else null. */
export function korrekturAnnehmen(typed: string, answer: string): string | null {
    let text = answer.trim();
    const marke = text.toLowerCase().lastIndexOf("wird zu:");
    if (marke >= 0) text = text.slice(marke + "wird zu:".length);
    text = ohneDenken(text).replace(/["„“»«<>*_]/g, "").trim();
    if (text === "" || /[\r\n]/.test(text)) return null;
    const alt = woerter(typed);
    const neu = woerter(text);
    if (neu.length === 0 || (neu.length === alt.length && neu.every((w, i) => w === alt[i]))) return null;
    const n = alt.length;
    if (Math.abs(neu.length - n) > Math.max(1, Math.floor(n / 5))) return null;
    const c = lcsLaenge(alt, neu);
    const l = Math.max(alt.length, neu.length) - c;
    return c >= 1 && l <= Math.max(1, Math.floor(n / 4)) ? text : null;
}

/** The request body of the spelling check, keys in the order Ollama's logs show them. */
export function korrekturAnfrage(model: string, text: string) {
    return {
        model,
        stream: false,
        think: false,
        keep_alive: "15m",
        options: { temperature: 0, num_predict: 24 + Math.round(text.length / 2), num_ctx: 8192 },
        messages: [
            { role: "system", content: KORREKTUR_PROMPT },
            { role: "user", content: text },
        ],
    };
}

/** One direct, non-streamed request to Ollama's chat with its own time limit; the answer's text or null. */
async function direkt(u: AuftragsUmgebung, body: unknown, limitMs: number): Promise<string | null> {
    const abbruch = new AbortController();
    const uhr = setTimeout(() => abbruch.abort(), limitMs);
    try {
        const antwort = await u.fetcher(u.provider.basis.replace(/\/+$/, "") + "/api/chat", {
            method: "POST",
            headers: { "content-type": "application/json" },
            body: JSON.stringify(body),
            signal: abbruch.signal,
        });
        if (!antwort.ok) return null;
        const json = (await antwort.json()) as { message?: { content?: unknown } };
        return typeof json.message?.content === "string" ? json.message.content : null;
    } catch {
        return null;
    } finally {
        clearTimeout(uhr);
    }
}

/** The dictated text with misheard words corrected, or null. */
export async function spellCheck(text: string, u: AuftragsUmgebung = seitenAuftraege()): Promise<string | null> {
    if (woerter(text).length < 3) return null;
    const model = u.store.getState().modelName;
    if (!model || (await u.externAn())) return null;
    const answer = await direkt(u, korrekturAnfrage(model, text), KORREKTUR_LIMIT_MS);
    return answer === null ? null : korrekturAnnehmen(text, answer);
}

export interface WortPaar {
    alt: string;
    neu: string;
}

/** The replaced word runs between typed and corrected text, for showing what the check changed. */
export function wordDiff(typed: string, corrected: string): WortPaar[] {
    const a = typed.split(/\s+/u).filter(Boolean);
    const b = corrected.split(/\s+/u).filter(Boolean);
    const kern = (w: string) => w.toLowerCase().replace(/[^\p{L}\p{N}]/gu, "");
    const ka = a.map(kern);
    const kb = b.map(kern);
    // rest[i][j]: the longest common subsequence of a[i..] and b[j..].
    const rest = Array.from({ length: a.length + 1 }, () => new Array<number>(b.length + 1).fill(0));
    for (let i = a.length - 1; i >= 0; i--)
        for (let j = b.length - 1; j >= 0; j--)
            rest[i]![j] = ka[i] === kb[j] ? rest[i + 1]![j + 1]! + 1 : Math.max(rest[i + 1]![j]!, rest[i]![j + 1]!);

    const paare: WortPaar[] = [];
    let weg: string[] = [];
    let dazu: string[] = [];
    const abschliessen = () => {
        if (weg.length > 0 || dazu.length > 0) paare.push({ alt: weg.join(" "), neu: dazu.join(" ") });
        weg = [];
        dazu = [];
    };
    let i = 0;
    let j = 0;
    while (i < a.length || j < b.length) {
        if (i < a.length && j < b.length && ka[i] === kb[j]) {
            abschliessen();
            i++;
            j++;
        } else if (j < b.length && (i >= a.length || rest[i]![j + 1]! >= rest[i + 1]![j]!)) {
            dazu.push(b[j++]!);
        } else {
            weg.push(a[i++]!);
        }
    }
    abschliessen();
    return paare;
}

/** The writer's answer cleaned, or null when it is too short, too long or not in Latin letters. */
export function ltxBereinigen(answer: string): string | null {
    const text = ohneDenken(answer)
        .replace(/["*_#]/g, "")
        .replace(/\s+/gu, " ")
        .trim();
    const n = zeichen(text);
    if (n < 40 || n > 1400) return null;
    const latein = (text.match(/[a-z]/gi) ?? []).length;
    return latein >= 0.6 * n ? text : null;
}

async function ltxFrage(u: AuftragsUmgebung, wunsch: string, zusatz: string, bild: string | null): Promise<string | null> {
    const model = u.store.getState().modelName;
    if (!model || (await u.externAn())) return null;
    const body = {
        model,
        stream: false,
        think: false,
        keep_alive: "15m",
        options: { temperature: 0.4, num_predict: 260, num_ctx: 8192 },
        messages: [
            { role: "system", content: LTX_PROMPT + zusatz },
            bild ? { role: "user", content: wunsch, images: [bild] } : { role: "user", content: wunsch },
        ],
    };
    const answer = await direkt(u, body, LTX_LIMIT_MS);
    return answer === null ? null : ltxBereinigen(answer);
}

/** An English prompt for the video model from the wish; `startBild` is the start picture's path, or true
 * when there is one that cannot be read here. */
export async function ltxPrompt(wunsch: string, startBild?: string | true, u: AuftragsUmgebung = seitenAuftraege()): Promise<string | null> {
    if (wunsch.trim() === "") return null;
    if (typeof startBild === "string") {
        const bild = await u.assetBase64(startBild).catch(() => null);
        if (bild) {
            const mitBild = await ltxFrage(u, wunsch, LTX_MIT_BILD, bild);
            if (mitBild !== null) return mitBild;
        }
    }
    return ltxFrage(u, wunsch, startBild === undefined ? "" : LTX_BLIND, null);
}

const WERKZEUGE = "photoshop|excel|word|python|powerpoint|canva|gimp|blender|css|html|latex";
const WERKZEUG = new RegExp(`(?<!\\p{L})(?:in|mit|per|bei)\\s+(?:${WERKZEUGE})(?!\\p{L})`, "iu");
const MALBEFEHL = /^\s*(?:bitte\s+)?(?:mal|male|zeichne|skizziere)(?:\s+(?:mir|uns|doch|bitte|mal))*[\s:,]+\S/i;
const FRAGEWORT = /^\s*(?:wie|was|warum|wieso|weshalb|wo|wann|wer|welche|welcher|welches|welchem|welchen|woher|wohin)(?!\p{L})/iu;
const BITTE_FRAGE = /(?<!\p{L})(?:kannst|könntest|koenntest|würdest|wuerdest|magst|willst|möchtest|moechtest)\s+du(?!\p{L})/iu;
const MACH_WOERTER = new Set(["mal", "male", "malst", "malen", "zeichne", "zeichnest", "zeichnen", "entwirf", "mach", "machst", "machen", "bau", "bauen", "zeig", "zeige", "zeigst"]);
const MACH_ANFAENGE = ["skizzier", "erstell", "erzeug", "generier", "gestalt", "entwerf", "kreier", "design", "schaff"];
const BILD_ENDEN = [
    "bild", "bilder", "karte", "karten", "grafik", "illustration", "poster", "plakat", "logo", "zeichnung", "skizze", "gemälde",
    "foto", "fotos", "cover", "wallpaper", "hintergrund", "infografik", "comic", "collage", "diagramm", "landkarte",
];

/** Whether a chat message asks for a picture to be painted. */
export function isPictureRequest(text: string): boolean {
    const t = text.trim();
    const n = zeichen(t);
    if (n < 6 || n > 600) return false;
    if (["🖌", "🎬", "🔊"].some((z) => t.startsWith(z))) return false;
    if (WERKZEUG.test(t)) return false;
    if (MALBEFEHL.test(t)) return true;
    if (FRAGEWORT.test(t) && !BITTE_FRAGE.test(t)) return false;
    const w = t.toLowerCase().match(/\p{L}+/gu) ?? [];
    const macht = w.some((x) => MACH_WOERTER.has(x) || MACH_ANFAENGE.some((a) => x.startsWith(a)));
    return macht && w.some((x) => BILD_ENDEN.some((e) => x.endsWith(e)));
}

/** Each message as "Mensch: …" or "Quonda: …", one per line. */
export function gespraechsZeilen(messages: Pick<ChatMessage, "role" | "content">[]): string {
    return messages.map((m) => `${m.role === "user" ? "Mensch" : "Quonda"}: ${m.content}`).join("\n");
}

/** The text of the picture prompt request for a wish, with an excerpt of the conversation before it. */
export function bildPromptFrage(wunsch: string, verlauf: string): string {
    return `${BILD_PROMPT_AUS_WUNSCH}\n\n${verlauf ? `Bisheriges Gespräch (Auszug):\n${verlauf}\n\n` : ""}Wunsch: ${wunsch}`;
}

/** The model's picture prompt without wrapping quotes and line breaks, at most 400 characters. */
export function bildPromptBereinigen(answer: string): string {
    const text = answer
        .trim()
        .replace(/^["'«»„“]+/, "")
        .replace(/["'«»“”]+$/, "")
        .replace(/[ \t]*\r?\n[ \t]*/g, " ");
    return kappen(text, 400);
}

/** Paints the area's picture with a prompt; answers a failure text, or null when it worked. */
export type BereichsMaler = (nodeId: string, prompt: string) => Promise<string | null>;

/** The area painter of the gallery; the chat's picture requests wait for it to be registered. */
export const bildMaler: { maler: BereichsMaler | null } = { maler: null };

function offenerBereich(store: Store): OrbitNode | null {
    const s = store.getState();
    const conv = s.activeConversation;
    const eigner = conv ? s.orbitNodes.find((n) => n.conversationId === conv.id) : undefined;
    if (eigner) return eigner;
    for (let i = s.orbitPath.length - 1; i >= 0; i--) {
        const n = s.orbitNodes.find((k) => k.id === s.orbitPath[i]);
        if (n) return n;
    }
    return null;
}

const einTrimmen = (text: string): string => text.trim().replace(/^["']/, "").replace(/["']$/, "");

/** The chat's answer to a picture request: a prompt from the wish, posted, then the area's picture painted. */
export async function chatPictureRequest(text: string, conversationId: string, u: AuftragsUmgebung = seitenAuftraege(), maler = bildMaler.maler): Promise<void> {
    const st = () => u.store.getState();
    const posten = async (content: string) => {
        const m: ChatMessage = { id: crypto.randomUUID(), role: "assistant", content, createdAt: jetztIso(), speaker: st().companion };
        st().addMessage(m);
        await u.speichern(conversationId, m).catch((e: unknown) => console.error("Nachricht konnte nicht gespeichert werden:", e));
    };
    const bereich = offenerBereich(u.store);
    if (!bereich) {
        await posten(translate(st().language, "msg.openArea"));
        st().setMode("open");
        return;
    }
    st().setActivity("thinking");
    try {
        let prompt = text.trim();
        if (st().providerStatus === "available") {
            try {
                const vorher = st()
                    .messages.slice(0, -1)
                    .filter((m) => m.content !== "")
                    .slice(-6)
                    .map((m) => ({ role: m.role, content: kappen(m.content, 500) }));
                const answer = await askModel(u.provider, u.demo, { messages: [{ role: "user", content: bildPromptFrage(text, gespraechsZeilen(vorher)) }] }, () => {});
                const sauber = bildPromptBereinigen(answer);
                if (zeichen(sauber) > 12) prompt = sauber;
            } catch (error) {
                console.error("Bild-Prompt fehlgeschlagen:", error);
            }
        }
        await posten(`🖌 Mein Bild-Prompt: „${prompt}“\nIch male es jetzt …`);
        const fehler = maler ? await maler(bereich.id, prompt).catch((e: unknown) => errorText(e)) : null;
        st().setActivity("ready");
        if (fehler) await posten(fehler);
    } finally {
        if (st().activity === "thinking") st().setActivity("ready");
    }
}

/** An English picture prompt distilled from the area's conversation, or null (the painter uses the label). */
export async function conversationPicturePrompt(area: Pick<OrbitNode, "conversationId">, u: AuftragsUmgebung = seitenAuftraege()): Promise<string | null> {
    const conv = typeof area.conversationId === "string" ? area.conversationId : null;
    if (!conv || u.store.getState().providerStatus !== "available") return null;
    try {
        const zeilen = kappen(gespraechsZeilen((await u.nachrichten(conv)).slice(-14)), 4000);
        if (zeichen(zeilen) <= 40) return null;
        const answer = await askModel(u.provider, u.demo, { messages: [{ role: "user", content: `${BILD_PROMPT_AUS_GESPRAECH}\n\n${zeilen}` }] }, () => {});
        const prompt = kappen(einTrimmen(answer), 300);
        return zeichen(prompt) > 8 ? prompt : null;
    } catch (error) {
        console.error("Prompt-Destillat fehlgeschlagen:", error);
        return null;
    }
}

const STIL_WOERTER = [
    "foto", "fotografie", "fotorealistisch", "gemälde", "ölgemälde", "ölbild", "aquarell", "zeichnung", "skizze", "bleistift",
    "kohlezeichnung", "radierung", "holzschnitt", "linolschnitt", "collage", "comic", "cartoon", "illustration", "scherenschnitt",
    "siebdruck", "pixelart", "render", "photo", "photograph", "photography", "photorealistic", "painting", "oil painting",
    "watercolor", "watercolour", "drawing", "sketch", "pencil", "charcoal", "etching", "woodcut", "linocut", "comic book",
    "pixel art", "3d render", "blueprint", "engraving",
];

/** The prompt for the picture generator: as it is when it names a style, else with the style's suffix. */
export function withStyle(prompt: string, suffix: string): string {
    const worte = prompt
        .toLowerCase()
        .replace(/[^\p{L}\p{N}\s]/gu, " ")
        .split(/\s+/u)
        .filter(Boolean);
    const text = ` ${worte.join(" ")} `;
    return STIL_WOERTER.some((w) => text.includes(` ${w} `)) ? prompt : `${prompt}, ${suffix}`;
}

let figurMerker: { beschreibung: string; prompt: string } | null = null;

/** An English picture prompt for a figure's description; the description itself when the model cannot help. */
export async function figurePrompt(beschreibung: string, u: AuftragsUmgebung = seitenAuftraege()): Promise<string> {
    if (beschreibung.trim() === "") return "friendly, likeable";
    if (figurMerker && figurMerker.beschreibung === beschreibung) return figurMerker.prompt;
    let prompt = beschreibung;
    if (u.store.getState().providerStatus === "available") {
        try {
            const answer = await askModel(u.provider, u.demo, { messages: [{ role: "user", content: `${FIGUR_PROMPT}\n\n${beschreibung}` }] }, () => {});
            const sauber = kappen(einTrimmen(answer), 300);
            if (zeichen(sauber) > 5) prompt = sauber;
        } catch (error) {
            console.error("Figur-Prompt fehlgeschlagen:", error);
        }
    }
    figurMerker = { beschreibung, prompt };
    return prompt;
}

/** Keywords for an imported photo as its caption, or null (the caller takes the file name). */
export async function photoKeywords(path: string, u: AuftragsUmgebung = seitenAuftraege()): Promise<string | null> {
    if (u.store.getState().providerStatus !== "available") return null;
    try {
        const bild = await u.bildBase64(path);
        const answer = (await askModel(u.provider, u.demo, { messages: [{ role: "user", content: STICHWORT_PROMPT, images: [bild] }] }, () => {})).trim();
        return zeichen(answer) > 3 ? answer : null;
    } catch (error) {
        console.error("Stichwörter fehlgeschlagen:", error);
        return null;
    }
}

export interface BeschreibBild {
    id: string;
    path: string;
}

/** One sentence about the picture from a model that can see, or null. */
export async function describePicture(bild: BeschreibBild, signal?: AbortSignal, u: AuftragsUmgebung = seitenAuftraege()): Promise<string | null> {
    if ((await u.provider.visionModelName()) === null) return null;
    const b64 = await u.bildBase64(bild.path);
    const request = { messages: [{ role: "user" as const, content: BESCHREIBUNG_PROMPT, images: [b64] }], ...(signal ? { signal } : {}) };
    const text = kappen((await u.provider.send(request, () => {})).replace(/\s+/gu, " ").trim(), 400);
    return zeichen(text) >= 6 ? text : null;
}

export type BeschreibZustand = "kein-modell" | "wartet" | "laeuft" | "fertig" | "gestoppt";
export interface BeschreibFortschritt {
    fertig: number;
    gesamt: number;
    zustand: BeschreibZustand;
}

/** Describes the pictures one after another while the chat is idle; answers the stop function. */
export function describePictures(
    bilder: BeschreibBild[],
    onDescribed: (bild: BeschreibBild, text: string) => void,
    onProgress: (p: BeschreibFortschritt) => void,
    u: AuftragsUmgebung = seitenAuftraege(),
): () => void {
    let gestoppt = false;
    let laufend: AbortController | null = null;
    const gesamt = bilder.length;
    void (async () => {
        if ((await u.provider.visionModelName()) === null) {
            onProgress({ fertig: 0, gesamt, zustand: "kein-modell" });
            return;
        }
        let fertig = 0;
        for (const bild of bilder) {
            if (gestoppt) break;
            while (!gestoppt && u.store.getState().activity !== "ready") {
                onProgress({ fertig, gesamt, zustand: "wartet" });
                await u.warten(BESCHREIBER_PAUSE_MS);
            }
            if (gestoppt) break;
            onProgress({ fertig, gesamt, zustand: "laeuft" });
            laufend = new AbortController();
            try {
                const text = await describePicture(bild, laufend.signal, u);
                if (text !== null && !gestoppt) {
                    await u.beschreibungSpeichern(bild.id, text);
                    onDescribed(bild, text);
                }
            } catch (error) {
                if (!gestoppt) console.error("Bild beschreiben:", error);
            }
            laufend = null;
            fertig++;
        }
        onProgress({ fertig, gesamt, zustand: gestoppt ? "gestoppt" : "fertig" });
    })();
    return () => {
        gestoppt = true;
        laufend?.abort();
    };
}

/** The chat's picture-request step: takes the text over when it asks for a picture and a painter is there. */
export async function bildAnfrageHaken(text: string, u: AuftragsUmgebung = seitenAuftraege()): Promise<boolean> {
    const maler = bildMaler.maler;
    const conv = u.store.getState().activeConversation;
    if (!maler || !conv || !isPictureRequest(text)) return false;
    await chatPictureRequest(text, conv.id, u, maler);
    return true;
}
