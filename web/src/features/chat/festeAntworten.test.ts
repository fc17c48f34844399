import { describe, expect, it } from "vitest";
import {
    appHelpAnswer,
    factualHint,
    healthAnswer,
    identityAnswer,
    isFactualQuestion,
    isHealthQuestion,
    isVerySmallModel,
    type HilfeQuellen,
    type StimmStand,
    type WebStand,
} from "./festeAntworten";
import { HERKUNFT, MACHER } from "./herkunft";

describe("identity answers", () => {
    const lang = `Ich wollte schon immer mal wissen, und das frage ich jetzt ganz in Ruhe und mit vielen Worten drumherum, weil es mich wirklich interessiert: wer hat dich gemacht?`;
    it.each([
        { what: "who made you, standard", text: "wer hat dich gemacht?", figur: "quonda", starts: `Mich hat ${MACHER} gemacht` },
        { what: "who made you, in dialect for pico", text: "Wer hat dich gemacht?", figur: "pico", starts: `Mi hot d’ ${MACHER} gmacht` },
        { what: "the gang", text: "Wer gehört alles zur Gäng?", figur: "nova", starts: "Ich gehöre zu Quondas Gäng:" },
        { what: "the gang, pico", text: "stell dich vor", figur: "pico", starts: "I be dr Zazu, part of se Gäng!" },
        { what: "the app in a recogniser's spelling", text: "Was ist eigentlich die App Kwonda punkt ai?", figur: "quonda", starts: "Quonda.ai ist unsere App:" },
        { what: "the maker by name", text: `Wer ist eigentlich ${MACHER}?`, figur: "dera", starts: MACHER },
        { what: "where from", text: "Woher kommst du?", figur: "lui", starts: "Ich bin in" },
        { what: "where from, pico ends with Gell", text: "wo wohnst du", figur: "pico", ends: "Gell!" },
        { what: "knowing the home town", text: `Kennst du dich in ${HERKUNFT.heimatort} aus?`, figur: "quonda", starts: "Ich bin in" },
        { what: "a landmark", text: `kennst du den ${HERKUNFT.wahrzeichenWorte[1]}?`, figur: "pico", ends: "Gell!" },
        { what: "the home town and later gut", text: `Ist ${HERKUNFT.heimatort} eigentlich gut?`, figur: "quonda", starts: "Ich bin in" },
        { what: "a plain question", text: "Wie backe ich Brot?", figur: "quonda", answer: null },
        { what: "161 characters go to the model", text: lang, figur: "quonda", answer: null },
    ])("$what", ({ text, figur, starts, ends, answer }) => {
        const got = identityAnswer(text, figur);
        if (starts) expect(got?.startsWith(starts)).toBe(true);
        else if (ends) expect(got?.endsWith(ends)).toBe(true);
        else expect(got).toBe(answer);
    });

    it("takes exactly 160 characters and not 161", () => {
        const frage = "wer hat dich gemacht";
        expect(identityAnswer(frage.padStart(160, "x"), "quonda")).not.toBeNull();
        expect(identityAnswer(frage.padStart(161, "x"), "quonda")).toBeNull();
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

    it("release note with and without a version", async () => {
        expect(await appHelpAnswer("Was gibt's neu?", quellen({ version: "0.41.2" }))).toMatch(/^Das ist neu \(Version 0\.41\.2\): Meine Stimme/);
        const ohne = await appHelpAnswer("Changelog", quellen({ version: null }));
        expect(ohne).toMatch(/^Das ist neu \(Version 0\.40\): /);
        expect(ohne).toMatch(/ Die ganze Liste steht auf \S+ unter „Änderungshistorie“\.$/);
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
