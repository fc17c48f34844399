import { describe, expect, it } from "vitest";
import { echoCount, finishedSentences, jahreswort, ordnungsStamm, sentences, speakable, withoutEcho, zahlwort } from "./text";

describe("number words", () => {
    it.each([
        { n: 0, w: "null" }, { n: 1, w: "eins" }, { n: 21, w: "einundzwanzig" }, { n: 100, w: "hundert" },
        { n: 101, w: "hunderteins" }, { n: 1000, w: "tausend" }, { n: 1100, w: "tausendeinhundert" },
        { n: 21000, w: "einundzwanzigtausend" }, { n: 1_000_000, w: "eine Million" },
        { n: 1_100_000, w: "eine Million einhunderttausend" }, { n: 10_000_000, w: "zehn Millionen" },
        { n: 2_000_001_000, w: "zwei Milliarden eintausend" }, { n: 999_999, w: "neunhundertneunundneunzigtausendneunhundertneunundneunzig" },
    ])("cardinal $n", ({ n, w }) => expect(zahlwort(n)).toBe(w));

    it.each([
        { n: 1, w: "erst" }, { n: 2, w: "zweit" }, { n: 3, w: "dritt" }, { n: 7, w: "siebt" }, { n: 8, w: "acht" },
        { n: 11, w: "elft" }, { n: 20, w: "zwanzigst" }, { n: 100, w: "hundertst" }, { n: 101, w: "hunderterst" },
    ])("ordinal stem $n", ({ n, w }) => expect(ordnungsStamm(n)).toBe(w));

    it.each([
        { n: 1984, w: "neunzehnhundertvierundachtzig" }, { n: 1900, w: "neunzehnhundert" },
        { n: 2024, w: "zweitausendvierundzwanzig" }, { n: 1099, w: "tausendneunundneunzig" },
    ])("year $n", ({ n, w }) => expect(jahreswort(n)).toBe(w));
});

describe("speakable", () => {
    it.each([
        { what: "a phone number digit by digit", in: "Ruf 0711 123456 an", out: "Ruf null sieben eins eins eins zwei drei vier fünf sechs an" },
        { what: "a phone number with a slash", in: "Tel. 030/1234567", out: "Tel. null drei null eins zwei drei vier fünf sechs sieben" },
        { what: "an amount with cents", in: "Es kostet 12,50 Euro", out: "Es kostet zwölf Euro fünfzig" },
        { what: "an amount with the euro sign and no cents", in: "1.200,00 €", out: "tausendzweihundert Euro" },
        { what: "1000", in: "1000", out: "tausend" },
        { what: "thousands separators", in: "1.000.000", out: "eine Million" },
        { what: "a long number stays digits", in: "12345678", out: "12345678" },
        { what: "one digit and zeros", in: "10000000", out: "zehn Millionen" },
        { what: "a leading zero stays", in: "Code 007", out: "Code 007" },
        { what: "a year after seit", in: "seit 1989", out: "seit neunzehnhundertneunundachtzig" },
        { what: "a year alone", in: "2024", out: "zweitausendvierundzwanzig" },
        { what: "an impossible date as written", in: "32.13.2024", out: "32.13.2024" },
        { what: "abbreviation and emoji", in: "Das ist z. B. gut 😊", out: "Das ist zum Beispiel gut" },
        { what: "a date after am", in: "am 3.10.2024", out: "am dritten Zehnten zweitausendvierundzwanzig" },
        { what: "a date after der, no year, line end", in: "der 1.5.", out: "der erste Fünfte." },
        { what: "a date with no article", in: "Bis 24.12. geht es", out: "Bis vierundzwanzigster Zwölfter geht es" },
        { what: "a day with a month name", in: "am 3. Oktober", out: "am dritten Oktober" },
        { what: "a time", in: "um 14:30", out: "um vierzehn Uhr dreißig" },
        { what: "a full hour with Uhr", in: "um 9:00 Uhr", out: "um neun Uhr" },
        { what: "a decimal", in: "Pi ist 3,14 ungefähr", out: "Pi ist drei Komma eins vier ungefähr" },
        { what: "a range", in: "10-20 Minuten", out: "zehn bis zwanzig Minuten" },
        { what: "a range with an en dash and blanks", in: "Seite 3 – 5", out: "Seite drei bis fünf" },
        { what: "percent and plus", in: "5% + 3", out: "fünf Prozent plus drei" },
        { what: "an ellipsis before a word", in: "Na… gut", out: "Na, gut" },
        { what: "an ellipsis at the end", in: "Warte ...", out: "Warte." },
        { what: "a dash between clauses", in: "Ja — genau", out: "Ja, genau" },
        { what: "Markdown marks", in: "**fett** und `code`", out: "fett und code" },
        { what: "another script", in: "Hallo 世界", out: "Hallo" },
        { what: "English words respelt", in: "Das Meeting in der App ist ok", out: "Das Mieting in der Äpp ist Okay" },
        { what: "umlauts end a word, so Chatbot stays", in: "Der Chatbot chattet nicht, Chats schon", out: "Der Chatbot chattet nicht, Tschätts schon" },
        { what: "da before sein", in: "Da bist du ja", out: "daaa bist du ja" },
        { what: "gamerinnen", in: "Gamerinnen", out: "Gehmerinnen" },
    ])("$what", ({ in: text, out }) => expect(speakable(text)).toBe(out));

    it("enumerations at line starts become ordinal adverbs", () => {
        expect(speakable("1. Mehl\n  3. Eier\n20. Salz")).toBe("Erstens, Mehl Drittens, Eier Zwanzigstens, Salz");
    });
});

describe("sentences", () => {
    it.each([
        { what: "a point after a digit does not end", in: "Version 2. Dann", out: ["Version 2. Dann"] },
        { what: "two marks give two sentences", in: "Gut! Danke.", out: ["Gut!", "Danke."] },
        { what: "a line break ends a sentence", in: "Erstens\n\nZweitens", out: ["Erstens", "Zweitens"] },
        { what: "pieces without letters are dropped", in: "Ja. 😊 . Nein?", out: ["Ja.", "Nein?"] },
        { what: "a date does not end", in: "Am 3. Oktober. Gut", out: ["Am 3. Oktober.", "Gut"] },
    ])("$what", ({ in: text, out }) => expect(sentences(text)).toEqual(out));

    it.each([
        { what: "the last one is held back", in: "Eins. Zwei. Dre", out: ["Eins.", "Zwei."] },
        { what: "a very short last one holds back its predecessor", in: "Eins. Zwei. D", out: ["Eins."] },
        { what: "one sentence is never finished", in: "Eins.", out: [] },
    ])("finished: $what", ({ in: text, out }) => expect(finishedSentences(text)).toEqual(out));
});

describe("echo of the question", () => {
    const frage = "Wie ist das Wetter in Berlin?";
    it.each([
        { what: "a sentence that adds words keeps both", in: "Du fragst nach dem Wetter in Berlin. Es ist sonnig.", out: "Du fragst nach dem Wetter in Berlin. Es ist sonnig." },
        { what: "a repeated part is dropped", in: "Wetter in Berlin. Es ist sonnig.", out: "Es ist sonnig." },
        { what: "the only sentence stays", in: "Wetter in Berlin.", out: "Wetter in Berlin." },
        { what: "a prefix and the whole question", in: "Deine Frage: Wie ist das Wetter in Berlin? Sonnig.", out: "Sonnig." },
    ])("$what", ({ in: antwort, out }) => expect(withoutEcho(antwort, frage)).toBe(out));

    it("a short question never has an echo; umlauts count as letters", () => {
        expect(echoCount(["Hallo."], "Hallo", false)).toBe(0);
        expect(echoCount(["Schöne Grüße aus Köln.", "Danke."], "Schöne Grüße aus Köln!", false)).toBe(1);
    });
});
