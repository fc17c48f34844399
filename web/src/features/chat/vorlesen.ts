// Reading aloud in the chat: one queue at a time, for a whole message from its button, or for the answer to a
// message sent by voice while that answer streams in. While a queue plays, the spoken sentence stands above
// the bubble and the figure sings; the first speech failure of a queue fills the voice error line.
import { t } from "../../shared/texte/useTranslate";
import { SatzLeser, type Synthese } from "../stimme/satzLeser";
import { speakAsFigure } from "../stimme/sprechen";
import { echoCount, finishedSentences, sentences } from "../stimme/text";
import { beschaeftigtBeginnen } from "../studio/beschaeftigt";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";

let leser: SatzLeser | null = null;
// NB: replaceable so tests can stand in for the speech engine.
let synthese: Synthese = speakAsFigure;
export function syntheseSetzen(neu: Synthese): void {
    synthese = neu;
}

function neueSchlange(figur: string | null | undefined, nachrichtId: string): SatzLeser {
    vorlesenStoppen();
    const st = useAppStore.getState();
    let poseEnde: (() => void) | null = null;
    const neu: SatzLeser = new SatzLeser(
        figur,
        {
            beiStart: () => {
                poseEnde = beschaeftigtBeginnen("ton");
            },
            beiSatz: (satz) => {
                if (leser === neu) useAppStore.getState().setGesprochenerSatz(satz);
            },
            beiFehler: (fehler) => useAppStore.getState().setStimmFehler(t("voice.fehler", { fehler })),
            beiEnde: () => {
                poseEnde?.();
                poseEnde = null;
                if (leser !== neu) return;
                leser = null;
                useAppStore.getState().setVorlesenId(null);
                useAppStore.getState().setGesprochenerSatz(null);
            },
        },
        synthese,
    );
    leser = neu;
    st.setVorlesenId(nachrichtId);
    return neu;
}

/** Stops whatever is being read. */
export function vorlesenStoppen(): void {
    const alt = leser;
    leser = null;
    warten = null;
    if (!alt) return;
    alt.stopp();
    useAppStore.getState().setVorlesenId(null);
    useAppStore.getState().setGesprochenerSatz(null);
}

/** The read-aloud button: stops this message's reading, or reads the whole message. */
export function vorlesenUmschalten(m: ChatMessage): void {
    if (leser && useAppStore.getState().vorlesenId === m.id) {
        vorlesenStoppen();
        return;
    }
    const schlange = neueSchlange(m.speaker ?? useAppStore.getState().companion, m.id);
    for (const satz of sentences(m.content)) schlange.satz(satz);
    schlange.ende();
}

// The text in the field came from voice input; typing forgets it.
let ausSprache = false;
export function spracheingabeMerken(an: boolean): void {
    ausSprache = an;
}

interface Warten {
    seit: number;
    frage: string;
    schlange: SatzLeser | null;
    gefuettert: number;
}
let warten: Warten | null = null;

/** Called when a text is sent: stops reading and, when the text came by voice, reads the answer. */
export function gesendet(text: string, jetzt = Date.now()): void {
    vorlesenStoppen();
    warten = ausSprache ? { seit: jetzt, frage: text, schlange: null, gefuettert: 0 } : null;
    ausSprache = false;
}

function antwortVerfolgen(): void {
    const w = warten;
    if (!w) return;
    const st = useAppStore.getState();
    const antwort = st.messages.find((m) => m.role === "assistant" && Date.parse(m.createdAt) >= w.seit);
    if (!antwort) return;
    if (!w.schlange) {
        w.schlange = neueSchlange(antwort.speaker ?? st.companion, antwort.id);
        warten = w;
    }
    const vollstaendig = st.activity === "ready";
    const saetze = vollstaendig ? sentences(antwort.content) : finishedSentences(antwort.content);
    // NB: while only echoes have arrived nothing counts as fed, so the finished answer may keep its last one.
    const neue = saetze.slice(Math.max(w.gefuettert, echoCount(saetze, w.frage, vollstaendig)));
    for (const satz of neue) w.schlange.satz(satz);
    if (neue.length > 0) w.gefuettert = saetze.length;
    if (vollstaendig) {
        w.schlange.ende();
        warten = null;
    }
}

let abo: (() => void) | null = null;
/** Follows the messages for an answer to read while it streams; once per page. */
export function antwortVorlesenStarten(): void {
    abo ??= useAppStore.subscribe(antwortVerfolgen);
}
