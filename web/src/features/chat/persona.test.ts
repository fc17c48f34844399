import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { useAppStore } from "../../store/appStore";
import { vergissDb } from "../daten/db";
import { applyPersona, auspraegungLesen, buildPersonaPrompt, characters, defaultProps, displayName, personaStart, type Auspraegung } from "./persona";
import { provider } from "./provider";
import { dateContext, generationState, letzteTage } from "./systemBloecke";

const normal: Auspraegung = { stufe: 1, fakten: false, ergaenzung: "" };
const FEST =
    "Du lebst als kleine Figur auf dem Desktop deines Menschen und bist über den Chat über deinem Kopf ansprechbar. Antworte AUSSCHLIESSLICH auf Deutsch, freundlich und informell (im Deutschen: du). Keine Floskeln, kein Assistenten-Jargon.";
const q = characters.quonda!;
const AUSGEWOGEN = "Sprich ausgewogen: freundlich, klar und ehrlich.";

describe("buildPersonaPrompt", () => {
    const mitte = { formell: 2, kritik: 2, energie: 2, poesie: 2, laenge: 2 };
    it.each([
        { what: "defaults: identity, fixed sentences, tone, style", input: { companion: "quonda", tone: "ausgewogen", sliders: mitte }, a: normal, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} ${q.stil}` },
        { what: "length 0 is important", input: { companion: "quonda", tone: "ausgewogen", sliders: { ...mitte, laenge: 0 } }, a: normal, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Antworte besonders knapp (1 bis 3 Sätze). (Wichtig!) ${q.stil}` },
        { what: "length 1 without the mark", input: { companion: "quonda", tone: "ausgewogen", sliders: { ...mitte, laenge: 1 } }, a: normal, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Antworte besonders knapp (1 bis 3 Sätze). ${q.stil}` },
        { what: "subtle drops the style", input: { companion: "quonda" }, a: { ...normal, stufe: 0 }, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Bleib sachlich und neutral; dein Charakter zeigt sich höchstens in einem Wort.` },
        { what: "strong keeps the style", input: { companion: "quonda" }, a: { ...normal, stufe: 2 }, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Zeig deinen Charakter deutlich. ${q.stil}` },
        { what: "facts and addition before the level", input: { companion: "quonda" }, a: { stufe: 2, fakten: true, ergaenzung: "Kurz!" }, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Bei Sachfragen (Wissen, Wissenschaft, Technik, Zahlen) sagst du inhaltlich dasselbe wie jede andere Figur, nur in deinem Ton. Außerdem gilt: Kurz! Zeig deinen Charakter deutlich. ${q.stil}` },
        { what: "an unknown companion falls back to quonda, an unknown tone to balanced", input: { companion: "eigen-weg", tone: "?" }, a: normal, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} ${q.stil}` },
        { what: "English names the language, the rest stays German", input: { companion: "quonda", language: "en" }, a: normal, prompt: `${q.identity} ${FEST.replace("auf Deutsch", "auf Englisch")} ${AUSGEWOGEN} ${q.stil}` },
        {
            what: "the profile sentences, empty values left out",
            input: { companion: "quonda", name: "Ada", age: "", situation: ["Studium", ""], interests: [], support: ["Lernen", "Texte"], workstyle: [] },
            a: normal,
            prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Dein Mensch heißt Ada. Situation: Studium. Du unterstützt vor allem bei: Lernen, Texte. ${q.stil}`,
        },
        { what: "both ends of a slider", input: { companion: "quonda", sliders: { formell: 4, kritik: 3 } }, a: normal, prompt: `${q.identity} ${FEST} ${AUSGEWOGEN} Bleib eher förmlich. (Wichtig!) Sei ehrlich-kritisch, auch wenn es unbequem ist. ${q.stil}` },
    ])("$what", ({ input, a, prompt }) => {
        expect(buildPersonaPrompt(input, a)).toBe(prompt);
    });
});

describe("expression values", () => {
    it.each([
        { what: "nothing stored is normal", wert: null, stufe: 1 },
        { what: "an empty value is normal", wert: "", stufe: 1 },
        { what: "a broken value is normal", wert: "x", stufe: 1 },
        { what: "0 is subtle", wert: "0", stufe: 0 },
        { what: "2 is strong", wert: "2", stufe: 2 },
    ])("$what", ({ wert, stufe }) => {
        const speicher = new TestStorage();
        if (wert !== null) speicher.setItem("quonda.ausp.nova", wert);
        vi.stubGlobal("localStorage", speicher);
        expect(auspraegungLesen("nova")).toEqual({ stufe, fakten: true, ergaenzung: "" });
        vi.unstubAllGlobals();
    });
});

describe("applyPersona", () => {
    let settings: Map<string, string>;
    beforeEach(() => {
        vergissDb();
        vi.stubGlobal("localStorage", new TestStorage());
        settings = new Map();
        const hub = new MockHub();
        hub.handle("profil_db_url", () => "sqlite:q.db");
        hub.handle("sql_laden", (a: { db: string }) => a.db);
        hub.handle("sql_select", (a: { values: string[] }) => {
            const v = settings.get(a.values[0]!);
            return v === undefined ? [] : [{ value: v }];
        });
        hub.handle("sql_execute", (a: { values: string[] }) => {
            settings.set(a.values[0]!, a.values[1]!);
            return { rowsAffected: 1, lastInsertId: 0 };
        });
        installTransport(hub.connect("dancer"));
    });

    it.each([
        { what: "an own name adds the name sentence", name: "Kiki", satz: true },
        { what: "an own name equal to the built-in adds nothing", name: "Zazu", satz: false },
        { what: "a blank own name adds nothing", name: "  ", satz: false },
    ])("$what", async ({ name, satz }) => {
        const props = { ...defaultProps("pico"), name };
        const map = await applyPersona("pico", { map: {}, props, user: { name: "", age: "", situation: [], interests: [], support: [], workstyle: [] } });
        expect(provider.systemPrompt.endsWith(" Dein Name ist Kiki — stell dich mit diesem Namen vor und nutze ihn.")).toBe(satz);
        expect(settings.get("persona_prompt")).toBe(provider.systemPrompt);
        expect([settings.get("companion"), useAppStore.getState().companion, JSON.parse(settings.get("char_props")!)]).toEqual(["pico", "pico", map]);
        expect(displayName("pico")).toBe(name.trim() || "Zazu");
    });

    it("reads map and profile from the settings, unreadable values count as empty", async () => {
        settings.set("char_props", "{kaputt");
        settings.set("profile", JSON.stringify({ name: "Ada", interests: ["Musik"] }));
        settings.set("language", "en");
        await applyPersona("nova");
        expect(provider.systemPrompt).toContain("Dein Mensch heißt Ada. Interessen: Musik.");
        expect(provider.systemPrompt).toContain("auf Englisch");
        expect(JSON.parse(settings.get("profile")!)).toMatchObject({ companion: "nova", tone: "ausgewogen", language: "en", name: "Ada" });
    });

    it.each([
        { what: "an old stamp is rebuilt once and stamped", stand: "1", fertig: true, neu: true },
        { what: "the current stamp keeps the stored prompt", stand: "2", fertig: true, neu: false },
        { what: "no rebuild before the onboarding is done", stand: null, fertig: false, neu: false },
    ])("start-up: $what", async ({ stand, fertig, neu }) => {
        settings.set("persona_prompt", "ALT");
        settings.set("companion", "lui");
        if (stand) settings.set("persona_stand", stand);
        await personaStart(fertig);
        expect(provider.systemPrompt.startsWith(characters.lui!.identity)).toBe(neu);
        expect(settings.get("persona_stand") ?? null).toBe(neu ? "2" : stand);
    });
});

describe("date and generation blocks", () => {
    it("names yesterday and the day before, newest first", () => {
        const tage = letzteTage(new Date(2026, 11, 16, 9)).split("; ");
        expect(tage).toHaveLength(7);
        expect(tage[0]).toBe("gestern Dienstag, 15. Dezember");
        expect(tage[1]).toBe("vorgestern Montag, 14. Dezember");
        expect(tage[6]).toBe("Mittwoch, 9. Dezember");
        expect(dateContext(new Date(2026, 11, 16, 9))).toMatch(/^\n\nHeute ist Mittwoch, 16\. Dezember 2026 \(Ortszeit/);
    });

    it.each([
        { what: "nothing running", gen: null, part: "Gerade wird kein Ton und kein Video erzeugt." },
        { what: "a sound for 3 minutes", gen: { kind: "audio", start: 0 }, part: "im Whiteboard ein Ton erzeugt, seit 3 Minuten" },
        { what: "a video started in the future counts 0", gen: { kind: "video", start: 999_999 }, part: "ein Video erzeugt, seit 0 Minuten" },
    ])("generation state: $what", ({ gen, part }) => {
        const text = generationState(gen, 180_000);
        expect(text).toContain(part);
        expect(text.endsWith("Fertige Ergebnisse erscheinen als eigene Nachricht mit Player im Chat.")).toBe(true);
    });
});
