// What the games hand to the rest of the application: spoken lines into the Spielwiese island's chat, Ziru's
// greeting there, questions to the language model in a character's role, speech, and the places `oeffne`
// leads to.
import type { ChatMessage } from "../../store/types";
import { useAppStore } from "../../store/appStore";
import { loadMessages, saveMessage } from "../daten/db";
import { jetztIso } from "../chat/chatEngine";
import { characters, tones } from "../chat/persona";
import type { ChatRequest } from "../chat/ollama";
import { provider } from "../chat/provider";
import { speakAsFigure } from "../stimme/sprechen";
import type { Sprechen, Verlaufszeile } from "./vertrag";

export const SPIELWIESE_GESPRAECH = "c-spielwiese";
export const SPIELWIESE_INSEL = "n-spielwiese";
export const BEGRUESSUNG =
    "Willkommen auf der Spielwiese! Hier steht, was in meinem Hof, im Labor des Ruzevozodeziras und in den anderen Spielen gesagt wird — als Verlauf, den du lesen kannst. Muh!";

const LEERRAUM = /\p{White_Space}+/gu;
const trimmen = (text: string) => text.replace(LEERRAUM, " ").trim();

export interface ChatAblage {
    laden(gespraech: string, anzahl: number): Promise<ChatMessage[]>;
    speichern(gespraech: string, m: ChatMessage): Promise<void>;
    store: typeof useAppStore;
}

export const seitenAblage = (): ChatAblage => ({ laden: loadMessages, speichern: saveMessage, store: useAppStore });

function zeile(sprecher: string, text: string): ChatMessage {
    return { id: crypto.randomUUID(), role: "assistant", content: text, createdAt: jetztIso(), speaker: sprecher };
}

async function ablegen(m: ChatMessage, a: ChatAblage): Promise<void> {
    await a.speichern(SPIELWIESE_GESPRAECH, m);
    if (a.store.getState().activeConversation?.id === SPIELWIESE_GESPRAECH) a.store.getState().addMessage(m);
}

/** A line a figure spoke in a game: trimmed, skipped when empty, stored as that figure's message. */
export async function beiZeile(sprecher: string, text: string, a: ChatAblage = seitenAblage()): Promise<void> {
    const t = text.trim();
    if (t === "") return;
    await ablegen(zeile(sprecher, t), a).catch((e: unknown) => console.error("Spielwiese: Zeile nicht gespeichert:", e));
}

/** Ziru's greeting, once: only while the Spielwiese's chat has no message yet. */
export async function begruessen(a: ChatAblage = seitenAblage()): Promise<void> {
    try {
        if ((await a.laden(SPIELWIESE_GESPRAECH, 1)).length > 0) return;
        await ablegen(zeile("omni", BEGRUESSUNG), a);
    } catch (e) {
        console.error("Spielwiese: Begrüßung nicht gespeichert:", e);
    }
}

export const partnerVon = (figur: string) =>
    figur === "omni" ? "dem Ruzevozodezira (einem Roboter, der Quonda hilft)" : "Ziru (der eierlegenden Wollmilchsau mit Regenbogenflügeln)";

/** The system text for a character speaking in the 3D world. */
export function rollenText(figur: string): string {
    const c = characters[figur] ?? characters.quonda!;
    const ton = tones[c.recommendedTone]?.instruction ?? "";
    return [
        c.identity,
        c.stil ?? "",
        ton,
        `Du sprichst in Quondas 3D-Welt, im Ziru-Hof, mit ${partnerVon(figur)}. Bleib in deiner Rolle. Antworte auf Deutsch (du), natürlich gesprochen, höchstens zwei kurze Sätze, ohne Listen, Sternchen und Emojis. Erfinde keine Fakten über die echte Welt; weißt du etwas nicht, sag es ehrlich. Geh auf das ein, was dein Gegenüber wirklich gesagt hat.`,
    ]
        .filter(Boolean)
        .join("\n\n");
}

export interface Modell {
    /** True in demo mode: no chat model to ask. */
    demo(): boolean;
    senden(anfrage: ChatRequest): Promise<string>;
}

export const seitenModell = (): Modell => ({
    demo: () => provider.hasNoModel && provider.extern === null,
    senden: (anfrage) => provider.send(anfrage, () => {}),
});

/** Asks the model in the character's role; null in demo mode, on failure or for an empty answer. */
export async function frage(figur: string, verlauf: readonly Verlaufszeile[], text: string, m: Modell = seitenModell()): Promise<string | null> {
    if (m.demo()) return null;
    const messages: ChatRequest["messages"] = verlauf.map((z) => ({ role: z.von === "ich" ? "user" : "assistant", content: z.text }));
    messages.push({ role: "user", content: text });
    try {
        const antwort = trimmen(await m.senden({ system: rollenText(figur), messages }));
        return antwort === "" ? null : antwort;
    } catch (e) {
        console.error("Spielwiese: Frage an das Modell fehlgeschlagen:", e);
        return null;
    }
}

/** Speaks in the character's voice; `fertig` settles when it has played, was paused or failed. */
export function sprich(figur: string, text: string): Sprechen {
    let audio: HTMLAudioElement | null = null;
    let gestoppt = false;
    const fertig = speakAsFigure(text, figur)
        .then(
            (a) =>
                new Promise<void>((fertig) => {
                    audio = a;
                    if (gestoppt) return fertig();
                    a.addEventListener("ended", () => fertig());
                    a.addEventListener("pause", () => fertig());
                    a.addEventListener("error", () => fertig());
                    a.play().catch(() => fertig());
                }),
        )
        .catch((e: unknown) => console.error("Spielwiese: Sprechen fehlgeschlagen:", e));
    return {
        fertig,
        stopp() {
            gestoppt = true;
            (audio as HTMLAudioElement | null)?.pause();
        },
    };
}

/** Where a game leads: the Spielwiese closes first; "avatar" opens the figure creator. */
export function oeffne(ziel: string, store: typeof useAppStore = useAppStore, fenster: Pick<Window, "dispatchEvent"> = window): void {
    store.getState().setSpieleOffen(false);
    if (ziel === "avatar") return store.getState().setPanel({ kind: "avatar" });
    const insel = ziel === "spielwiese" ? SPIELWIESE_INSEL : ziel.startsWith("insel:") ? ziel.slice(6) : null;
    if (insel !== null) fenster.dispatchEvent(new CustomEvent("quonda-insel", { detail: insel }));
    else fenster.dispatchEvent(new CustomEvent("quonda-oeffne", { detail: ziel }));
}

export const oeffneSpielwiese = (start?: string | null, store: typeof useAppStore = useAppStore) => store.getState().setSpieleOffen(true, start ?? null);
export const spielwieseUmschalten = (store: typeof useAppStore = useAppStore) => {
    const s = store.getState();
    s.setSpieleOffen(!s.spieleOffen, s.spieleOffen ? undefined : null);
};
