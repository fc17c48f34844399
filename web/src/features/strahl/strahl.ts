// The selection shortcut's web side: its four actions and their questions, the card's state on the native
// events, the switch in the settings and the switch-on at start.
import { errorText, invoke } from "../../bridge";
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import { protokoll } from "../../shared/protokoll/protokoll";
import { useAppStore } from "../../store/appStore";

export interface StrahlAktion {
    id: "erklaeren" | "kurz" | "uebersetzen" | "antwort";
    text: string;
    frage: string;
}

export const strahlActions: readonly StrahlAktion[] = [
    { id: "erklaeren", text: "💡 Erklären", frage: "Erkläre mir bitte diesen Text einfach und kurz:" },
    { id: "kurz", text: "✂️ Zusammenfassen", frage: "Fasse diesen Text in wenigen Sätzen zusammen:" },
    { id: "uebersetzen", text: "🌍 Übersetzen", frage: "Übersetze diesen Text ins Deutsche (ist er schon deutsch: ins Englische):" },
    {
        id: "antwort",
        text: "✉️ Antwort entwerfen",
        frage: "Entwirf eine freundliche, kurze Antwort auf diesen Text (nur ein Entwurf, ich entscheide, ob ich sie nutze):",
    },
];

const AUSZUG = 320;

/** The question an action sends: its sentence, a blank line, and the whole selection in „ “. */
export function strahlFrage(aktion: StrahlAktion, auswahl: string): string {
    return `${aktion.frage}\n\n„${auswahl}“`;
}

/** The selection as the card shows it: the first 320 characters, "…" when there is more. */
export function kartenAuszug(auswahl: string): string {
    const zeichen = [...auswahl];
    return zeichen.length > AUSZUG ? `${zeichen.slice(0, AUSZUG).join("")}…` : auswahl;
}

/** What the card holds: a selection or an error, never both. */
export interface KartenZustand {
    text: string | null;
    fehler: string | null;
}
export const LEERE_KARTE: KartenZustand = { text: null, fehler: null };

export function beiText(text: string): KartenZustand {
    protokoll("system", `Diderodazuviz: Markierung gelesen (${[...text].length} Zeichen)`);
    return { text, fehler: null };
}

export const beiFehler = (fehler: string): KartenZustand => ({ text: null, fehler });

export const istAn = (): boolean => lokalLesen(LOKAL.strahl) === "1";

type Aufruf = (an: boolean) => Promise<unknown>;
const strahlAn: Aufruf = (an) => invoke("strahl_an", { an });

/** The switch in the settings: stored first, then registered; a failure shows off and the error line while the
 * stored value stays, so the next start tries again. */
export async function schalterUmlegen(an: boolean, aufrufen: Aufruf = strahlAn): Promise<{ an: boolean; fehler: string | null }> {
    lokalSchreiben(LOKAL.strahl, an ? "1" : "0");
    try {
        await aufrufen(an);
        return { an, fehler: null };
    } catch (error) {
        return { an: false, fehler: `Der Kurzbefehl ließ sich nicht einschalten: ${errorText(error)}` };
    }
}

let gestartet = false;

/** At the card's first showing, switches the shortcut on when the user had it on; failures only warn. */
export async function beimStart(aufrufen: Aufruf = strahlAn): Promise<void> {
    if (gestartet) return;
    gestartet = true;
    if (!istAn()) return;
    await aufrufen(true).catch((error: unknown) => console.warn("Diderodazuviz:", error));
}

/** Hands the action's question to the chat, opening it when the window is idle. */
export async function aktionSenden(
    aktion: StrahlAktion,
    auswahl: string,
    senden: (text: string) => Promise<void>,
    store: typeof useAppStore = useAppStore,
): Promise<void> {
    if (store.getState().mode === "idle") store.getState().setMode("open");
    await senden(strahlFrage(aktion, auswahl));
}
