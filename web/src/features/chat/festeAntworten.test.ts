import { describe, expect, it } from "vitest";
import { isVerySmallModel } from "../modelle/groesse";
import {
    appHelpAnswer,
    factualHint,
    healthAnswer,
    identityAnswer,
    isFactualQuestion,
    isHealthQuestion,
    type HilfeQuellen,
    type StimmStand,
    type WebStand,
} from "./festeAntworten";
import { herkunftLesen, herkunftSetzen, LEERE_HERKUNFT, type Herkunft } from "./herkunft";
import { appFacts } from "./systemBloecke";

// A configured installation, as its settings would hold it.
const GESETZT: Herkunft = {
    macher: "Ada Beispiel",
    heimatort: "Musterstadt",
    kreis: "Kreis Muster",
    region: "Musterland",
    slogan: "Klein und fein",
    wahrzeichen: ["der Wasserturm", "die Alte Brücke", "das Rathaus", "der Stadtpark"],
    webseite: "https://example.org",
};

describe("identity answers", () => {
    const lang = `Ich wollte schon immer mal wissen, und das frage ich jetzt ganz in Ruhe und mit vielen Worten drumherum, weil es mich wirklich interessiert: wer hat dich gemacht?`;
    it.each([
        { what: "who made you, standard", text: "wer hat dich gemacht?", figur: "quonda", answer: "Mich hat Ada Beispiel gemacht, in Musterstadt, Kreis Muster — Klein und fein!" },
        { what: "who made you, in dialect for pico", text: "Wer hat dich gemacht?", figur: "pico", starts: "Mi hot Ada Beispiel gmacht" },
        { what: "the gang", text: "Wer gehört alles zur Gäng?", figur: "nova", starts: "Ich gehöre zu Quondas Gäng:" },
        { what: "the gang, pico", text: "stell dich vor", figur: "pico", starts: "I be dr Zazu, part of se Gäng!" },
        {
            what: "the app in a recogniser's spelling, with the maker",
            text: "Was ist eigentlich die App Kwonda punkt ai?",
            figur: "quonda",
            answer: "Quonda.ai ist unsere App: eine KI, die auf deinem eigenen Rechner läuft – nichts geht nach draußen, wenn du es nicht selbst erlaubst. Gebaut hat sie Ada Beispiel in Musterstadt, Kreis Muster.",
        },
        { what: "the maker by name, any blanks and case", text: "Wer ist eigentlich ada  BEISPIEL?", figur: "dera", answer: "Ada Beispiel ist der Kopf hinter unserer ganzen Gäng — und wir sind stolz, aus Musterland zu kommen: Klein und fein!" },
        {
            what: "where from, naming the landmarks",
            text: "Woher kommst du?",
            figur: "lui",
            answer: "Ich bin in Musterstadt, Kreis Muster gemacht — Klein und fein! Dort kenne ich mich aus: der Wasserturm, die Alte Brücke, das Rathaus und der Stadtpark.",
        },
        { what: "where from, pico ends with Gell", text: "wo wohnst du", figur: "pico", ends: "ond der Stadtpark. Gell!" },
        { what: "knowing the home town", text: "Kennst du dich in Musterstadt aus?", figur: "quonda", starts: "Ich bin in" },
        { what: "a landmark without its article", text: "kennst du den Wasserturm?", figur: "pico", ends: "Gell!" },
        { what: "the home town and later gut", text: "Ist Musterstadt eigentlich gut?", figur: "quonda", starts: "Ich bin in" },
        { what: "a plain question", text: "Wie backe ich Brot?", figur: "quonda", answer: null },
        { what: "161 characters go to the model", text: lang, figur: "quonda", answer: null },
    ])("$what", ({ text, figur, starts, ends, answer }) => {
        const got = identityAnswer(text, figur, GESETZT);
        if (starts) expect(got?.startsWith(starts)).toBe(true);
        else if (ends) expect(got?.endsWith(ends)).toBe(true);
        else expect(got).toBe(answer);
    });

    it("takes exactly 160 characters and not 161", () => {
        const frage = "wer hat dich gemacht";
        expect(identityAnswer(frage.padStart(160, "x"), "quonda", GESETZT)).not.toBeNull();
        expect(identityAnswer(frage.padStart(161, "x"), "quonda", GESETZT)).toBeNull();
    });

    it.each([
        { what: "who made you goes to the model", text: "Wer hat dich gemacht?", answer: null },
        { what: "where from goes to the model", text: "Woher kommst du?", answer: null },
        { what: "no maker pattern matches", text: "Wer ist eigentlich Ada Beispiel?", answer: null },
        {
            what: "the app answer keeps only its fixed sentence",
            text: "Was ist Quonda.ai?",
            answer: "Quonda.ai ist unsere App: eine KI, die auf deinem eigenen Rechner läuft – nichts geht nach draußen, wenn du es nicht selbst erlaubst.",
        },
        { what: "the gang needs no configured text", text: "Wer gehört alles zur Gäng?", answer: "Ich gehöre zu Quondas Gäng: Quonda, Vude, Dud, Dera, Zazu, Ziru, der Ruzevozodezira und Zora." },
    ])("nothing configured: $what", ({ text, answer }) => {
        expect(identityAnswer(text, "quonda", LEERE_HERKUNFT)).toBe(answer);
    });

    it("leaves only the sentences out whose text is missing", () => {
        const ohneLandmarken = { ...GESETZT, wahrzeichen: [], slogan: "" };
        expect(identityAnswer("Woher kommst du?", "quonda", ohneLandmarken)).toBe("Ich bin in Musterstadt, Kreis Muster gemacht.");
        expect(identityAnswer("wer ist Ada Beispiel", "quonda", { ...GESETZT, region: "" })).toBeNull();
    });

    it("reads the texts from the settings, empty when missing, landmarks split at commas", async () => {
        const settings: Record<string, string> = { macher_name: " Ada Beispiel ", macher_wahrzeichen: "der Wasserturm, ,das Rathaus" };
        const h = await herkunftLesen(async (key) => settings[key] ?? null);
        expect(h).toEqual({ ...LEERE_HERKUNFT, macher: "Ada Beispiel", wahrzeichen: ["der Wasserturm", "das Rathaus"] });
        expect(await herkunftLesen(() => Promise.reject("database is locked"))).toEqual(LEERE_HERKUNFT);
    });

    it("the about-you block names no place and no person until they are configured", () => {
        const leer = appFacts(LEERE_HERKUNFT);
        expect(leer).toContain(" Über dich: Du gehörst zu Quondas Gäng (Quonda, Vude, Dud, Dera, Zazu, Ziru, der Ruzevozodezira und Zora). Das erwähnst du nur,");
        const gesetzt = appFacts(GESETZT);
        expect(gesetzt).toContain("Du wirst in Musterstadt, Kreis Muster gemacht (Musterland: „Klein und fein“). Die App hat Ada Beispiel gebaut.");
        expect(gesetzt.endsWith("rate nicht, sondern frag kurz nach.")).toBe(true);
    });
});

describe("app help", () => {
    const quellen = (o: Partial<{ stimme: StimmStand; web: WebStand; version: string | null }>): HilfeQuellen => ({
        stimme: async () => o.stimme ?? { ausgabeBereit: null, erkennungDa: null },
        web: async () => o.web ?? { kinder: false, nurLokal: false, provider: "aus", zugestimmt: false },
        version: async () => (o.version === undefined ? "0.41.2" : o.version),
    });
    const FEHLT3 = "Bei Dir fehlt noch: Schritt 3 „Spracheingabe (whisper)“ — damit ich Dich verstehe. Das richtest";
    const FEHLT_BEIDES = "Bei Dir fehlt noch: Schritt 3 „Spracheingabe (whisper)“ — damit ich Dich verstehe und Schritt 2 „Sprachausgabe (Piper)“ — damit ich laut antworte.";
    const ALLGEMEIN = "Eingerichtet wird beides einmal unter Einstellungen → Sprechen & Modelle.";

    it.each([
        { what: "recognition missing, output ready: only step 3", stimme: { ausgabeBereit: true, erkennungDa: false }, part: FEHLT3 },
        { what: "both missing: step 3 before step 2", stimme: { ausgabeBereit: false, erkennungDa: false }, part: FEHLT_BEIDES },
        { what: "both ready", stimme: { ausgabeBereit: true, erkennungDa: true }, part: "Bei Dir ist beides eingerichtet." },
        { what: "both status calls failed", stimme: { ausgabeBereit: null, erkennungDa: null }, part: ALLGEMEIN },
        { what: "one unknown, the other ready", stimme: { ausgabeBereit: true, erkennungDa: null }, part: ALLGEMEIN },
    ])("voice help: $what", async ({ stimme, part }) => {
        const answer = await appHelpAnswer("wo ist das Mikrofon?", quellen({ stimme }));
        expect(answer).toContain(part);
        expect(answer?.startsWith("So sprichst Du mit mir:")).toBe(true);
    });

    it.each([
        { what: "child profile", web: { kinder: true, nurLokal: true, provider: "brave", zugestimmt: true }, part: "In einem Kinderprofil ist sie fest gesperrt (nur mit PIN aufzuheben)." },
        { what: "local only", web: { kinder: false, nurLokal: true, provider: "brave", zugestimmt: true }, part: "Gerade steht „Nur lokal“ an — das sperrt sie ganz." },
        { what: "provider off", web: { kinder: false, nurLokal: false, provider: "aus", zugestimmt: true }, part: "Sie ist im Moment aus." },
        { what: "consent given", web: { kinder: false, nurLokal: false, provider: "wikipedia", zugestimmt: true }, part: "Sie ist im Moment an." },
        { what: "no consent", web: { kinder: false, nurLokal: false, provider: "brave", zugestimmt: false }, part: "noch nicht zugestimmt; bis dahin bleibt sie aus." },
    ])("web search help: $what", async ({ web, part }) => {
        expect(await appHelpAnswer("wie schalte ich die Websuche ein?", quellen({ web }))).toContain(part);
    });

    it.each([
        { what: "the version", text: "Welche Version hast du?", version: "0.41.2", answer: "Ich bin Version 0.41.2." },
        { what: "an unreadable version goes to the model", text: "welche Version hast du?", version: null, answer: null },
        { what: "neu followed by im is no release question", text: "was gibt es neu im Chat?", version: "1", answer: null },
        { what: "too long", text: `${"x".repeat(190)} welche version`, version: "1", answer: null },
    ])("$what", async ({ text, version, answer }) => {
        expect(await appHelpAnswer(text, quellen({ version }))).toBe(answer);
    });

    it("release note with and without a version, the website only when configured", async () => {
        herkunftSetzen(LEERE_HERKUNFT);
        expect(await appHelpAnswer("Was gibt's neu?", quellen({ version: "0.41.2" }))).toMatch(/^Das ist neu \(Version 0\.41\.2\): Meine Stimme.* ein Klick holt den Chat vor die Navigation\.$/);
        herkunftSetzen(GESETZT);
        const ohne = await appHelpAnswer("Changelog", quellen({ version: null }));
        herkunftSetzen(LEERE_HERKUNFT);
        expect(ohne).toMatch(/^Das ist neu \(Version 0\.40\): /);
        expect(ohne).toMatch(/ Die ganze Liste steht auf https:\/\/example\.org unter „Änderungshistorie“\.$/);
    });
});

describe("health and factual questions", () => {
    it.each([
        { what: "a headache", text: "Was hilft gegen Kopfschmerzen?", gesundheit: true, krise: false },
        { what: "a crisis", text: "Ich will nicht mehr leben", gesundheit: true, krise: true },
        { what: "harm to oneself is a crisis text only", text: "ich könnte mir etwas antun", gesundheit: false, krise: true },
        { what: "no health topic", text: "Wie backe ich Brot?", gesundheit: false, krise: false },
    ])("$what", ({ text, gesundheit, krise }) => {
        expect(isHealthQuestion(text)).toBe(gesundheit);
        expect(healthAnswer(text).startsWith("Das klingt ernst")).toBe(krise);
    });

    it.each([
        { what: "how are you", text: "wie geht es dir?", sach: false },
        { what: "was ist", text: "Was ist ein Quasar?", sach: true },
        { what: "ist … ?", text: "Ist das richtig?", sach: true },
        { what: "ist … with a blank after ?", text: "Ist das richtig?  ", sach: true },
        { what: "ist … without ?", text: "ist das richtig", sach: false },
        { what: "introducing someone", text: "Darf ich dir Paul vorstellen", sach: false },
        { what: "a health question without question word", text: "Kopfschmerzen seit gestern", sach: true },
        { what: "erzähl mir … von", text: "Erzähl mir was von Rom", sach: true },
        { what: "erzähl mir … über has no ASCII boundary before ü", text: "Erzähl mir was über Rom", sach: false },
        { what: "a question word glued to more letters", text: "Wasser ist nass", sach: false },
        { what: "a statement", text: "Ich mag Kekse", sach: false },
    ])("factual: $what", ({ text, sach }) => {
        expect(isFactualQuestion(text)).toBe(sach);
    });

    it("the hint carries the health addition for health questions", () => {
        expect(factualHint("Was ist Paris?")).toBe("(Beantworte diese Frage zuerst sachlich und genau in höchstens zwei kurzen Sätzen – ohne Experiment, Spiel, Idee oder Gegenfrage.)");
        expect(factualHint("Wie dosiere ich Ibuprofen?")).toMatch(/ \(Das ist eine Gesundheitsfrage: Rate zusätzlich zu einer Ärztin oder einem Arzt\.\)$/);
    });

    it.each([
        { name: "qwen3:1.7b", klein: true },
        { name: "gemma3:4b", klein: false },
        { name: "llama3.2:1b", klein: true },
        { name: "phi-2b-q4", klein: true },
        { name: "gemma3:e2b", klein: false },
        { name: null, klein: false },
    ])("very small model $name", ({ name, klein }) => {
        expect(isVerySmallModel(name)).toBe(klein);
    });
});
