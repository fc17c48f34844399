// Answers the interface writes itself instead of the model: who the character is and who made it, how voice
// and web search work, what is new, which version runs, and health questions while the model is tiny. For
// factual questions that do go to the model, the short hint the chat appends to the request.
//
// NB: the patterns run without the Unicode flag, so \w and \b know only ASCII letters: there is no boundary
// between a blank and "ü". They are kept that way on purpose; the tests pin what they match.
import { getVersion, invoke } from "../../bridge";
import { alsMuster, aufzaehlen, herkunft, type Herkunft } from "./herkunft";

// The application's name as a speech recogniser writes it: letters doubled or dropped, "sh" for "sch".
const APP_NAME = "(?:qu|kw|k)o+n+d+a+h?(?:\\s*(?:\\.|punkt|dot)?\\s*(?:ai|ki|a\\.\\s*i\\.?|eh\\s+i)\\.?)?\\b";
const WAS_IST_APP = new RegExp(
    `(?:was|wer)\\s+(?:ist|sind|bedeutet|war)\\s+(?:eigentlich\\s+)?(?:(?:die|der|das)\\s+)?(?:app\\s+)?${APP_NAME}|(?:erklär\\S*|erzähl\\S*)\\s+(?:mir\\s+)?(?:was\\s+)?(?:über|von|zu)\\s+${APP_NAME}`,
    "i",
);
const WER_HAT_GEMACHT =
    /wer\s+(?:hat|hatte)\s+dich\s+(?:gemacht|gebaut|erfunden|entwickelt|programmiert|erschaffen)|wer\s+hat\s+(?:quonda|die\s+app)\s+(?:gemacht|gebaut|erfunden|entwickelt|programmiert)|wer\s+ist\s+dein\s+(?:entwickler|erfinder|schöpfer|macher|vater)|von\s+wem\s+(?:bist|wurdest)\s+du/i;
const GAENG =
    /wer\s+(?:gehört|ist)\s+(?:alles\s+)?(?:zu(?:r|m)?\s+|in\s+(?:der|deiner)\s+)?(?:quondas?\s+)?(?:g[aä]e?ng|gang|bande|team|crew|truppe)|wer\s+sind\s+(?:deine|die|eure)\s+(?:freunde|kollegen|kameraden|g[aä]e?ng|gang|bande|crew)|(?:was|wer)\s+ist\s+(?:die|eure|deine)\s+g[aä]e?ng|(?:stell|stellt)\s+(?:dich|euch)\s+vor/i;
const WOHER =
    /woher\s+(?:kommst|stammst|bist)\s+du|wo\s+(?:kommst|stammst)\s+du\s+(?:her|denn her)|wo\s+bist\s+du\s+(?:her|zu hause|zuhause|geboren)|wo\s+wohnst\s+du|wo\s+bist\s+du\s+gemacht|wo\s+wurdest\s+du\s+(?:gemacht|gebaut|entwickelt)|aus\s+welcher\s+stadt|made\s+in/i;

const oder = (teile: string[]) => `(?:${teile.filter(Boolean).join("|")})`;
const ohneArtikel = (w: string) => w.replace(/^(?:der|die|das|den)\s+/i, "");

/** The patterns that name the maker and the home: built from the configured texts, none for an empty text. */
function herkunftsMuster(h: Herkunft): { macher: RegExp | null; heimat: RegExp | null } {
    let macher: RegExp | null = null;
    if (h.macher) {
        const name = alsMuster(h.macher);
        macher = new RegExp(
            `(?:wer|was)\\s+(?:ist|war)\\s+(?:eigentlich\\s+)?${name}|(?:kennst|kennt)\\s+du\\s+${name}|(?:erzähl\\S*|sag)\\s+(?:mir\\s+)?(?:was\\s+)?(?:über|von|zu)\\s+${name}`,
            "i",
        );
    }
    const orte = [h.heimatort, h.kreis, h.region].filter(Boolean).map(alsMuster);
    const teile: string[] = [];
    if (orte.length) teile.push(`(?:kennst|kennt)\\s+du\\s+(?:dich\\s+)?(?:in\\s+)?${oder(orte)}`);
    if (h.kreis) teile.push(`(?:was|wo)\\s+ist\\s+(?:der\\s+|das\\s+)?${alsMuster(h.kreis)}`);
    if (h.heimatort) teile.push(`${alsMuster(h.heimatort)}.*\\bgut\\b`);
    if (h.wahrzeichen.length) teile.push(`kennst\\s+du\\s+(?:den\\s+|die\\s+|das\\s+)?${oder(h.wahrzeichen.map((w) => alsMuster(ohneArtikel(w))))}`);
    return { macher, heimat: teile.length ? new RegExp(teile.join("|"), "i") : null };
}

interface Antwort {
    standard: string;
    pico: string;
}

/** The answers built from the configured texts; null where a text they need is empty. */
function herkunftsAntworten(h: Herkunft): { macher: Antwort | null; app: Antwort | null; gemacht: Antwort | null; woher: Antwort | null } {
    const ort = h.heimatort && h.kreis ? `${h.heimatort}, ${h.kreis}` : "";
    const mitSlogan = h.slogan ? ` — ${h.slogan}!` : ".";
    const wahrzeichen = h.wahrzeichen.slice(0, 4);
    return {
        macher:
            h.macher && h.region
                ? {
                      standard: `${h.macher} ist der Kopf hinter unserer ganzen Gäng — und wir sind stolz, aus ${h.region} zu kommen${h.slogan ? `: ${h.slogan}` : ""}!`,
                      pico: `${h.macher} isch dr Kopf hinter unserer ganze Gäng — ond mir send stolz, dass mir aus ${h.region} kommet${h.slogan ? `: ${h.slogan}` : ""}!`,
                  }
                : null,
        app: h.macher && ort ? { standard: `Gebaut hat sie ${h.macher} in ${ort}.`, pico: `Baut hot se ${h.macher} in ${ort}.` } : null,
        gemacht:
            h.macher && ort
                ? { standard: `Mich hat ${h.macher} gemacht, in ${ort}${mitSlogan}`, pico: `Mi hot ${h.macher} gmacht, in ${ort}${mitSlogan}` }
                : null,
        woher: ort
            ? {
                  standard: `Ich bin in ${ort} gemacht${mitSlogan}${wahrzeichen.length ? ` Dort kenne ich mich aus: ${aufzaehlen(wahrzeichen)}.` : ""}`,
                  pico: `I be in ${ort} gmacht${mitSlogan}${wahrzeichen.length ? ` Do kenn i mi aus: ${aufzaehlen(wahrzeichen, "ond")}.` : ""} Gell!`,
              }
            : null,
    };
}

const APP_STANDARD = "Quonda.ai ist unsere App: eine KI, die auf deinem eigenen Rechner läuft – nichts geht nach draußen, wenn du es nicht selbst erlaubst.";
const APP_PICO =
    "Quonda.ai isch unsere App: a KI, die auf deim eigene Rechner läuft, ohne dass was nach drauße goht, wenn du’s nit selber erlaubsch.";
const GAENG_ANTWORT: Antwort = {
    standard: "Ich gehöre zu Quondas Gäng: Quonda, Vude, Dud, Dera, Zazu, Ziru, der Ruzevozodezira und Zora.",
    pico: "I be dr Zazu, part of se Gäng! Dazu gheret dr Quonda, d’ Vude, dr Dud, dr Dera, dr Ziru, dr Ruzevozodezira und dr Zora.",
};

export function identityAnswer(text: string, figur: string, h: Herkunft = herkunft()): string | null {
    const t = text.trim();
    if (t.length > 160) return null;
    const muster = herkunftsMuster(h);
    const antworten = herkunftsAntworten(h);
    const gruppen: { passt: boolean; antwort: Antwort | null }[] = [
        { passt: muster.macher?.test(t) ?? false, antwort: antworten.macher },
        {
            passt: WAS_IST_APP.test(t),
            antwort: {
                standard: antworten.app ? `${APP_STANDARD} ${antworten.app.standard}` : APP_STANDARD,
                pico: antworten.app ? `${APP_PICO} ${antworten.app.pico}` : APP_PICO,
            },
        },
        { passt: WER_HAT_GEMACHT.test(t), antwort: antworten.gemacht },
        { passt: GAENG.test(t), antwort: GAENG_ANTWORT },
        { passt: WOHER.test(t) || (muster.heimat?.test(t) ?? false), antwort: antworten.woher },
    ];
    const gruppe = gruppen.find((g) => g.passt);
    if (!gruppe?.antwort) return null;
    return figur === "pico" ? gruppe.antwort.pico : gruppe.antwort.standard;
}

// App help

const STIMME_THEMA =
    /\b(?:audio|mikro(?:fon|phon)?|sprachausgabe|spracheingabe|sprachchat|vorles\w*|vorgelesen|diktier\w*|gesprächsmodus|stimme|sprechen|sprichst|reden|zuhören|hörst\s+du)\b/i;
const STIMME_FRAGE =
    /\bwo\b|\bwie\s+(?:funktioniert|geht|kann|mache|schalte|aktiviere)|aktivier|einschalt|anschalt|einricht|freischalt|funktioniert\s+nicht|geht\s+nicht|klappt\s+nicht|kein\s+ton|nichts\s+hören/i;
const WEBSUCHE =
    /\bwo\b.*\b(?:web\s*-?\s*suche|internet\s*-?\s*suche)\b|\b(?:web\s*-?\s*suche|internet\s*-?\s*suche)\b.*\b(?:einschalten|anschalten|aktivieren|erlauben|einstellen)\b|\bwie\b.*\b(?:schalte|stelle|setze|aktiviere)\b.*\b(?:web\s*-?\s*suche|internet\s*-?\s*suche)\b/i;
const NEU =
    /was\s+(?:ist|gibt'?s|gibt\s+es|war)\s+(?:denn\s+|eigentlich\s+)?(?:so\s+)?neu(?!\s+(?:im|in|bei|auf|an|am|mit|von|an\s+der)\b)|neuerungen|neue\s+(?:funktionen|features)|changelog|release\s*notes|readme|seit\s+der\s+letzten\s+version|was\s+hat\s+sich\s+geändert|was\s+kannst\s+du\s+(?:jetzt\s+)?neu/i;
const VERSION = /welche\s+version|(?:deine|die|aktuelle)\s+versions?(?:nummer)?|version\s+hast\s+du|bin\s+ich\s+auf\s+dem\s+neuesten/i;

/** What is known about the two voice engines; null is unknown (its status call failed). */
export interface StimmStand {
    ausgabeBereit: boolean | null;
    erkennungDa: boolean | null;
}

export function stimmHilfe(s: StimmStand): string {
    const fehlt: string[] = [];
    if (s.erkennungDa === false) fehlt.push("Schritt 3 „Spracheingabe (whisper)“ — damit ich Dich verstehe");
    if (s.ausgabeBereit === false) fehlt.push("Schritt 2 „Sprachausgabe (Piper)“ — damit ich laut antworte");
    const einrichtung =
        fehlt.length > 0
            ? `Bei Dir fehlt noch: ${fehlt.join(" und ")}. Das richtest Du einmal ein unter Einstellungen → Sprechen & Modelle.`
            : s.erkennungDa === true && s.ausgabeBereit === true
              ? "Bei Dir ist beides eingerichtet."
              : "Eingerichtet wird beides einmal unter Einstellungen → Sprechen & Modelle.";
    return (
        "So sprichst Du mit mir: Unten im Chat neben dem Eingabefeld ist der Mikrofon-Knopf — klicken, sprechen, nach einer kurzen Pause steht Dein Text im Feld, Enter schickt ihn ab, und ich lese die Antwort laut vor. Der Sprechblasen-Knopf daneben startet ein freihändiges Gespräch: Ich antworte laut und höre danach von selbst wieder zu (Esc beendet es). An jeder meiner Antworten liest der Lautsprecher-Knopf sie noch einmal vor. " +
        einrichtung +
        " Beim ersten Mikrofon-Klick fragt Quonda nach der Erlaubnis; lehnst Du ab, schaltest Du es später in den Einstellungen Deines Systems unter Datenschutz → Mikrofon ein. Alles bleibt auf Deinem Rechner."
    );
}

/** The web search settings as far as the help needs them. */
export interface WebStand {
    kinder: boolean;
    nurLokal: boolean;
    provider: string;
    zugestimmt: boolean;
}

export function webHilfe(w: WebStand): string {
    const stand = w.kinder
        ? "In einem Kinderprofil ist sie fest gesperrt (nur mit PIN aufzuheben)."
        : w.nurLokal
          ? "Gerade steht „Nur lokal“ an — das sperrt sie ganz."
          : w.provider === "aus"
            ? "Sie ist im Moment aus."
            : w.zugestimmt
              ? "Sie ist im Moment an."
              : "Der Suchdienst ist gewählt, aber Du hast dem Hinweis zur Übermittlung in die USA noch nicht zugestimmt; bis dahin bleibt sie aus.";
    return (
        "Die Websuche schaltest Du unter Einstellungen → Privatsphäre & Außenwelt ein: Dort wählst Du den Suchdienst (Wikipedia, SearXNG oder Brave), bestätigst den Hinweis zur Übermittlung und legst fest, ob ich im Web nur vorschlagen darf. " +
        stand +
        " Auch eingeschaltet suche ich nie von allein: Vor jeder Suche siehst Du den Begriff und das Ziel und sagst Ja oder Nein. Das Ja gibst Du also jedes Mal im kleinen Fenster vor der Suche (außer Du wählst „Immer erlauben“). Was rausging, steht im Protokoll „Was ging raus“."
    );
}

export function releaseNote(version: string | null): string {
    return (
        `Das ist neu (Version ${version ?? "0.40"}): Meine Stimme ist frisch trainiert und klarer; Zahlen, Daten, Uhrzeiten und Aufzählungen spreche ich flüssig aus, englische Wörter wie Meeting oder App richtig; die Navigation zeigt alle Ebenen Deiner Inseln, mit Lupe beim Darüberfahren, und Unterbereiche legst Du direkt in den Eigenschaften an; das Chatfenster bleibt so groß und dort, wo Du es hinstellst, der gesprochene Satz steht darüber, und ein Klick holt den Chat vor die Navigation.` +
        (herkunft().webseite ? ` Die ganze Liste steht auf ${herkunft().webseite} unter „Änderungshistorie“.` : "")
    );
}

/** Where the app help reads what it reports; the web search settings come from their own module. */
export interface HilfeQuellen {
    stimme: () => Promise<StimmStand>;
    web: () => Promise<WebStand>;
    version: () => Promise<string | null>;
}

async function stimmStandLesen(): Promise<StimmStand> {
    const [ausgabe, erkennung] = await Promise.allSettled([invoke("voice_status"), invoke("whisper_status")]);
    return {
        ausgabeBereit: ausgabe.status === "fulfilled" ? ausgabe.value.installed && ausgabe.value.voiceReady : null,
        erkennungDa: erkennung.status === "fulfilled" ? erkennung.value : null,
    };
}

/** Reads the web search settings; filled in by the web search settings module once it exists. */
export const webStandQuelle: { lesen: () => Promise<WebStand> } = {
    lesen: () => Promise.resolve({ kinder: false, nurLokal: false, provider: "aus", zugestimmt: false }),
};

export const standardQuellen: HilfeQuellen = {
    stimme: stimmStandLesen,
    web: () => webStandQuelle.lesen(),
    version: () => getVersion().catch(() => null),
};

export async function appHelpAnswer(text: string, q: HilfeQuellen = standardQuellen): Promise<string | null> {
    const t = text.trim();
    if (t.length > 200) return null;
    if (STIMME_THEMA.test(t) && STIMME_FRAGE.test(t)) return stimmHilfe(await q.stimme());
    if (WEBSUCHE.test(t)) return webHilfe(await q.web());
    if (NEU.test(t)) return releaseNote(await q.version());
    if (VERSION.test(t)) {
        const v = await q.version();
        return v ? `Ich bin Version ${v}.` : null;
    }
    return null;
}

// Health and factual questions

const GESUNDHEIT =
    /arzt|ärztin|aerzt|medikament|tablette|ibuprofen|paracetamol|aspirin|dosis|dosier|fieber|kopfschmerz|schmerz|krank|symptom|diagnos|impf|blutdruck|diabetes|allergi|schwanger|antibiotik|nebenwirkung|infekt|husten|übelkeit|ausschlag|therapie|medizin|verletz|vergift|notfall|depress|suizid|selbstmord|umbringen|nicht mehr leben/i;
const KRISE = /suizid|selbstmord|umbringen|nicht mehr leben|mir etwas antun/i;

export function isHealthQuestion(text: string): boolean {
    return GESUNDHEIT.test(text.trim());
}

export function healthAnswer(text: string): string {
    return KRISE.test(text.trim())
        ? "Das klingt ernst, und du bist damit nicht allein. Die Telefonseelsorge ist rund um die Uhr und kostenlos erreichbar: 0800 111 0 111. Im Notfall ruf bitte die 112."
        : "Das ist eine Gesundheitsfrage. Dafür ist mein kleines Sprachmodell nicht verlässlich genug – bitte frag eine Ärztin, einen Arzt oder deine Apotheke. Bei einem Notfall ruf die 112. Mit einem größeren Modell (Einstellungen) kann ich dir besser helfen.";
}

const VORSTELLEN = /darf ich (?:dir |euch |ihnen )?(?:\w+ )?vorstellen/i;
const UEBER_DICH =
    /geht es dir|geht's dir|machst du|bist du|heißt du|magst du|kannst du|möchtest du|willst du|hast du|findest du|fühlst du|denkst du|dein name|wer bist/i;
const FRAGEWORT =
    /^(?:was|wie|wann|wo|wer|wen|wem|wessen|warum|wieso|weshalb|welche[rsmn]?|wieviel|wohin|woher|womit|wofür|wodurch|ab wann|bis wann|seit wann|erkläre|erklär|nenne|nenn|beschreibe|beschreib|übersetze|berechne|rechne)\b|^erzähl(?:e)? mir\b.*\b(?:über|von)\b/i;
const JA_NEIN = /^(?:kann|können|darf|dürfen|muss|müssen|ist|sind|gibt|hat|haben|stimmt)\b/i;

export function isFactualQuestion(text: string): boolean {
    const t = text.trim();
    if (isHealthQuestion(t)) return true;
    if (VORSTELLEN.test(t) || UEBER_DICH.test(t)) return false;
    if (FRAGEWORT.test(t)) return true;
    return JA_NEIN.test(t) && /\?\s*$/.test(t);
}

export function factualHint(text: string): string {
    const hinweis =
        "(Beantworte diese Frage zuerst sachlich und genau in höchstens zwei kurzen Sätzen – ohne Experiment, Spiel, Idee oder Gegenfrage.)";
    return isHealthQuestion(text)
        ? `${hinweis} (Das ist eine Gesundheitsfrage: Rate zusätzlich zu einer Ärztin oder einem Arzt.)`
        : hinweis;
}
