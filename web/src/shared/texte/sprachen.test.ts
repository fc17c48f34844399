import { describe, expect, it } from "vitest";
import { de } from "./de";
import { en } from "./en";
import { GANZE } from "./nativeTexte";
import { browserSprache, dokumentSprache, nativerText, promptName, slug, TABELLEN, translate, translateListItem } from "./sprachen";

describe("translate", () => {
    it.each([
        { what: "French has its own save", lang: "fr", key: "common.save", vars: undefined, text: "Enregistrer" },
        { what: "French falls back to English", lang: "fr", key: "common.cancel", vars: undefined, text: "Cancel" },
        { what: "an unknown language falls back to English", lang: "xx", key: "common.close", vars: undefined, text: "Close" },
        { what: "a key no table has is the key", lang: "de", key: "gibt.esNicht", vars: undefined, text: "gibt.esNicht" },
        {
            what: "both placeholders filled",
            lang: "de",
            key: "umzug.frage",
            vars: { was: "A", wohin: "B" },
            text: "„A“ nach „B“ umziehen?",
        },
        {
            what: "a value with $& goes in literally, every occurrence",
            lang: "de",
            key: "dancer.greets",
            vars: { name: "$&$1" },
            text: "$&$1 grüßt dich",
        },
        { what: "a missing placeholder stays", lang: "de", key: "umzug.frage", vars: { was: "A" }, text: "„A“ nach „{wohin}“ umziehen?" },
    ])("$what", ({ lang, key, vars, text }) => {
        expect(translate(lang, key, vars as Record<string, string> | undefined)).toBe(text);
    });

    it("falls back to German when English lacks a key", () => {
        expect(translate("fr", "x.y", undefined, { de: { "x.y": "nur deutsch" }, en: {} })).toBe("nur deutsch");
    });

    it.each([
        { what: "looks up the slug in English", lang: "en", list: "sup", label: "Ideen entwickeln", text: "Developing ideas" },
        { what: "umlauts and ß become letters", lang: "en", list: "ws", label: "Schritt für Schritt", text: "Step by step" },
        { what: "a language without the list falls back to English", lang: "ar", list: "int", label: "Kunst", text: "Art" },
        { what: "an unknown label comes back unchanged", lang: "en", list: "sup", label: "Etwas Eigenes", text: "Etwas Eigenes" },
    ])("list item: $what", ({ lang, list, label, text }) => {
        expect(translateListItem(lang, list, label)).toBe(text);
    });

    it("slugs as the list keys are made", () => {
        expect(slug("  XR / 3D! ")).toBe("xr-3d");
        expect(slug("Straße & Größe")).toBe("strasse-groesse");
    });
});

describe("languages", () => {
    it("the further tables hold 23 or 15 keys, all known in English", () => {
        const zahlen = Object.fromEntries(Object.entries(TABELLEN).map(([k, v]) => [k, Object.keys(v).length]));
        expect(zahlen).toMatchObject({ fr: 23, es: 23, it: 15, pt: 15, nl: 15, ru: 15, zh: 15, ar: 15 });
        for (const tabelle of Object.values(TABELLEN)) for (const k of Object.keys(tabelle)) expect(en[k], k).toBeDefined();
    });

    it("German and English have the same keys", () => {
        expect(Object.keys(en).sort()).toEqual(Object.keys(de).sort());
    });

    it("sets lang and dir, right to left only for Arabic", () => {
        const doc = { documentElement: { lang: "de", dir: "ltr" } };
        dokumentSprache("ar", doc);
        expect(doc.documentElement).toEqual({ lang: "ar", dir: "rtl" });
        dokumentSprache("en", doc);
        expect(doc.documentElement).toEqual({ lang: "en", dir: "ltr" });
    });

    it.each([
        { what: "a supported browser language", nav: "fr-CA", code: "fr" },
        { what: "upper case", nav: "EN", code: "en" },
        { what: "an unsupported one", nav: "ja-JP", code: "de" },
        { what: "none", nav: undefined, code: "de" },
    ])("browser language: $what", ({ nav, code }) => {
        expect(browserSprache(nav)).toBe(code);
    });

    it("prompt names, German for an unknown code", () => {
        expect([promptName("ar"), promptName("xx")]).toEqual(["Arabisch", "Deutsch"]);
    });
});

const QUELLEN = import.meta.glob<string>(["../../**/*.ts", "../../**/*.tsx", "!../../**/*.test.ts", "!../../**/*.test.tsx"], {
    query: "?raw",
    import: "default",
    eager: true,
});

it("every literal t(…) key of the sources is in both German and English", () => {
    const fehlend: string[] = [];
    expect(Object.keys(QUELLEN).length).toBeGreaterThan(10);
    for (const [datei, text] of Object.entries(QUELLEN)) {
        for (const m of text.matchAll(/\bt\(\s*"([a-zA-Z0-9]+\.[^"]+)"/g)) {
            const key = m[1]!;
            if (!(key in de) || !(key in en)) fehlend.push(`${datei}: ${key}`);
        }
    }
    expect(fehlend).toEqual([]);
});

// The native side's phrases for a full disk, read from its source so that a new one cannot go untranslated.
const SPEICHER_VOLL = import.meta.glob<string>("../../../../src/core/speicher_voll.hpp", { query: "?raw", import: "default", eager: true });

// The vault's reasons for refusing a statement of the page, read from its source likewise.
const VERWEIGERT_TEXTE = import.meta.glob<string>("../../../../src/vault/tresor/verweigert_texte.hpp", { query: "?raw", import: "default", eager: true });

describe("native texts in the interface's language", () => {
    it.each([
        ["en", "Der Speicherplatz ist voll: die Änderung wurde nicht gespeichert.", "The disk is full: the change was not saved."],
        ["fr", "Der Speicherplatz ist voll: die Verschlüsselung wurde nicht ausgeschaltet.", "The disk is full: encryption was not switched off."],
        ["de", "Der Speicherplatz ist voll: die Datei wurde nicht gespeichert.", "Der Speicherplatz ist voll: die Datei wurde nicht gespeichert."],
        ["", "Der Speicherplatz ist voll: die Datei wurde nicht gespeichert.", "Der Speicherplatz ist voll: die Datei wurde nicht gespeichert."],
        ["en", "Der Speicherplatz ist voll: etwas Unbekanntes.", "Der Speicherplatz ist voll: etwas Unbekanntes."],
        ["en", "Datei nicht gefunden", "Datei nicht gefunden"],
        [
            "en",
            "Diese SQL-Anweisung ist nicht erlaubt: PRAGMA journal_mode — diese Einstellung der Datenbank liest und ändert nur die Anwendung selbst.",
            "This SQL statement is not allowed: PRAGMA journal_mode — only the application itself reads and changes this database setting.",
        ],
        [
            "it",
            "Diese SQL-Anweisung ist nicht erlaubt: DELETE sqlite_master — das Schema ändert die Oberfläche nur mit CREATE, ALTER und DROP.",
            "This SQL statement is not allowed: DELETE sqlite_master — the interface changes the schema only with CREATE, ALTER and DROP.",
        ],
        ["en", "Diese SQL-Anweisung ist nicht erlaubt: ATTACH — ein unbekannter Grund.", "Diese SQL-Anweisung ist nicht erlaubt: ATTACH — ein unbekannter Grund."],
    ])("in %j, %j reads %j", (language, nativ, erwartet) => {
        expect(nativerText(nativ, language)).toBe(erwartet);
    });

    it("knows every phrase the native side names", () => {
        const quelle = Object.values(SPEICHER_VOLL)[0] ?? "";
        const phrasen = [...quelle.matchAll(/inline constexpr char const\* (\w+) = "([^"]+)";/g)].filter((m) => m[1] !== "vorlage").map((m) => m[2]);
        expect(phrasen.length).toBeGreaterThan(5);
        for (const p of phrasen) expect(nativerText(`Der Speicherplatz ist voll: ${p}.`, "en")).toMatch(/^The disk is full: /);
        expect(quelle).toContain('vorlage = "Der Speicherplatz ist voll: {}."');
    });

    it("knows every reason the vault gives for a refused statement", () => {
        const quelle = Object.values(VERWEIGERT_TEXTE)[0] ?? "";
        const gruende = [...quelle.matchAll(/inline constexpr char const\* (\w+) = "([^"]+)";/g)].filter((m) => m[1] !== "vorlage").map((m) => m[2]);
        expect(gruende.length).toBeGreaterThan(5);
        for (const g of gruende) expect(nativerText(`Diese SQL-Anweisung ist nicht erlaubt: VACUUM — ${g}.`, "en")).toMatch(/^This SQL statement is not allowed: VACUUM — /);
        expect(quelle).toContain('vorlage = "Diese SQL-Anweisung ist nicht erlaubt: {} — {}."');
    });
});

// The native side's texts that end in a library's or the backend's words, and the fixed ones the page shows.
const NATIVE_QUELLEN = import.meta.glob<string>(
    ["../../../../src/engines/ollama/texte.hpp", "../../../../src/shell/update/aktualisierer.hpp", "../../../../src/studio/modell_texte.hpp"],
    { query: "?raw", import: "default", eager: true },
);

describe("native failures are shown in our words, with their cause named and no library text", () => {
    const ABGELEHNT = JSON.stringify({
        error: { type: "prompt_outputs_failed_validation", message: "Prompt outputs failed validation", details: "", extra_info: {} },
        node_errors: { "12": { errors: [{ type: "value_not_in_list", message: "Value not in list", details: "image: 'x.png' not in []" }], class_type: "LoadImage" } },
    });
    it.each([
        {
            name: "a search without a name lookup, German",
            language: "de",
            nativ: "Keine Verbindung: Could not resolve host: de.wikipedia.org",
            text: "Keine Verbindung: der Name des Servers ließ sich nicht auflösen, vermutlich fehlt die Internetverbindung.",
        },
        {
            name: "a search without a name lookup, English",
            language: "en",
            nativ: "Keine Verbindung: Could not resolve host: de.wikipedia.org",
            text: "No connection: the server's name could not be looked up, probably there is no internet connection.",
        },
        { name: "a refused connection", language: "de", nativ: "Keine Verbindung: Failed to connect to 127.0.0.1 port 9: Connection refused", text: "Keine Verbindung: der Server nimmt keine Verbindung an." },
        { name: "an unknown library text", language: "en", nativ: "Keine Verbindung: Weird thing 42", text: "No connection: the connection failed." },
        {
            name: "a dropped download",
            language: "de",
            nativ: "Der Download von Wan 2.1 — Text-Encoder brach ab: Failure when receiving data from the peer",
            text: "Der Download von Wan 2.1 — Text-Encoder ist abgebrochen: die Verbindung ist mittendrin abgebrochen. Versuch es noch einmal — er wird fortgesetzt, nichts geht verloren.",
        },
        {
            name: "a dropped download, English",
            language: "en",
            nativ: "Der Download von SDXL Turbo brach ab: transfer closed with 1000 bytes remaining to read",
            text: "The download of SDXL Turbo broke off: the connection broke off midway. Try again — it resumes, nothing is lost.",
        },
        {
            name: "a rejected job names the first node's reason",
            language: "de",
            nativ: `Unerwartete Studio-Antwort: ${ABGELEHNT}`,
            text: "Das Studio hat den Auftrag abgelehnt: Value not in list (image: 'x.png' not in [])",
        },
        {
            name: "a rejected job without node errors names the reply's reason",
            language: "en",
            nativ: `Unerwartete Studio-Antwort: ${JSON.stringify({ error: { type: "invalid_prompt", message: "Cannot execute because the prompt is not an object.", details: "" }, node_errors: {} })}`,
            text: "The Studio rejected the job: Cannot execute because the prompt is not an object.",
        },
        { name: "a reply without any reason", language: "de", nativ: 'Unerwartete Studio-Antwort: {"x":1}', text: "Das Studio hat den Auftrag ohne Begründung abgelehnt." },
        { name: "the engine's download failure in English", language: "en", nativ: "Download fehlgeschlagen — Internetverbindung prüfen.", text: "Download failed — check the internet connection." },
    ])("$name", ({ language, nativ, text }) => {
        const gezeigt = nativerText(nativ, language);
        expect(gezeigt).toBe(text);
        expect(gezeigt).not.toMatch(/[{}]|Could not|Failure when|transfer closed|node_errors/);
    });

    it("has English words for every fixed text of the language engine, the update check and the model store it knows", () => {
        const quelle = Object.values(NATIVE_QUELLEN).join("\n");
        for (const [key, nativ] of GANZE) {
            expect(quelle, key).toContain(`"${nativ}"`);
            expect(nativerText(nativ, "en"), key).not.toBe(nativ);
        }
        expect(quelle).toContain('download_abgebrochen = "Der Download von {} brach ab: {}"');
    });
});
