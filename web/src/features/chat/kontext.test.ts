import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "../../bridge/core";
import { MockHub } from "../../bridge/mock";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import type { OrbitNode } from "../../store/types";
import { vergissDb } from "../daten/db";
import { blickFrage, discardLook, gespraechsBereich, keepLook, lookAtScreen, PDF_LEER, pdfInhalt, readPdfIntoChat, type KontextUmgebung } from "./kontext";

const knoten = (id: string, parentId: string | null, conversationId: string | null = null, position = 0): OrbitNode => ({
    id,
    parentId,
    label: id === "garten" ? "Garten" : id,
    type: "branch",
    conversationId,
    position,
});
const BAUM = [
    knoten("n-kontext", null),
    knoten("n-ctx-screenshot", "n-kontext"),
    knoten("n-ctx-pdf", "n-kontext"),
    knoten("garten", null, "c-garten"),
    knoten("blick-alt", "n-ctx-screenshot", "c-blick"),
    knoten("n-ctx-extra", "n-kontext", "c-extra"),
    knoten("pdf-a", "n-ctx-pdf", "c-pdf-a", 4),
];

let hub: MockHub;
let sql: { query: string; values: unknown[] }[];

beforeEach(() => {
    vergissDb();
    vi.stubGlobal("localStorage", new TestStorage());
    sql = [];
    hub = new MockHub();
    hub.handle("profil_db_url", () => "sqlite:q.db");
    hub.handle("sql_laden", (a: { db: string }) => a.db);
    hub.handle("sql_execute", (a: { query: string; values: unknown[] }) => {
        sql.push({ query: a.query, values: a.values });
        return { rowsAffected: 1, lastInsertId: 0 };
    });
    hub.handle("sql_select", () => []);
    hub.handle("capture_screen", () => ["UE5H", "/data/tmp_captures/blick-1.png"]);
    hub.handle("keep_screenshot", () => "/data/profil/screenshots/blick-1.png");
    hub.handle("discard_file", () => null);
    installTransport(hub.connect("dancer"));
});

function umgebung(): KontextUmgebung & { gesendet: [string, string[] | undefined][]; geoeffnet: string[][] } {
    const store = erzeugeAppStore();
    store.getState().setOrbitNodes(BAUM);
    store.getState().setCompanion("nova");
    const gesendet: [string, string[] | undefined][] = [];
    const geoeffnet: string[][] = [];
    return {
        store,
        gesendet,
        geoeffnet,
        senden: async (text, images) => void gesendet.push([text, images]),
        oeffnen: async (pfad) => void geoeffnet.push(pfad),
        jetzt: () => new Date(2026, 4, 3, 9, 5),
    };
}

const WELT_SATZ =
    " Zu sehen ist die App Quonda.ai selbst: Sie hat keine Registrierung, kein Konto und kein Passwort; ihre Einstellungen sind in sechs Gruppen geordnet (Sprechen & Modelle, Malen & Bilder, Figur & Aussehen, Du & Profile, Privatsphäre & Außenwelt, System).";
const NUR_LESBARES = " Nenne nur, was auf dem Bild wirklich zu lesen ist; rate keine Knöpfe oder Felder dazu.";

describe("the screen look's question", () => {
    it.each([
        {
            name: "desktop, no area",
            text: "",
            welt: false,
            bereich: null,
            frage: "Was sehe ich hier? Beschreib kurz und hilfreich, was gerade auf meinem Bildschirm zu sehen ist." + NUR_LESBARES,
        },
        {
            name: "desktop with area and typed text",
            text: "Was heißt der Fehler?",
            welt: false,
            bereich: "Garten",
            frage: "Was heißt der Fehler? Es geht in diesem Gespräch um „Garten“ — bring das mit ein, wenn es passt." + NUR_LESBARES,
        },
        {
            name: "world view, no area",
            text: "",
            welt: true,
            bereich: null,
            frage: "Was ist hier in meiner Welt gerade zu sehen? Beschreib es kurz und hilfreich." + NUR_LESBARES + WELT_SATZ,
        },
        {
            name: "world view with area",
            text: "",
            welt: true,
            bereich: "Garten",
            frage: "Was ist hier in meiner Welt gerade zu sehen? Beschreib es kurz und hilfreich. Es geht in diesem Gespräch um „Garten“ — bring das mit ein, wenn es passt." + NUR_LESBARES + WELT_SATZ,
        },
    ])("$name", ({ text, welt, bereich, frage }) => {
        expect(blickFrage(text, welt, bereich)).toBe(frage);
    });

    it.each([
        { name: "an ordinary area counts", conv: "c-garten", id: "garten" },
        { name: "a look kept under the screenshots does not", conv: "c-blick", id: null },
        { name: "a context node by its id does not", conv: "c-extra", id: null },
        { name: "a conversation without area has none", conv: "c-home", id: null },
        { name: "no active conversation has none", conv: null, id: null },
    ])("the conversation's area: $name", ({ conv, id }) => {
        expect(gespraechsBereich(BAUM, conv)?.id ?? null).toBe(id);
    });
});

describe("lookAtScreen", () => {
    it.each([
        { view: "dancer" as const, includeUi: false },
        { view: "board" as const, includeUi: true },
    ])("sends the question with the picture ($view) and keeps the scratch path pending", async ({ view, includeUi }) => {
        const u = umgebung();
        u.store.getState().setView(view);
        u.store.getState().setActiveConversation({ id: "c-garten", label: "Garten" });
        await lookAtScreen("  Was ist das?  ", u);
        expect(hub.calls.find((c) => c.cmd === "capture_screen")?.args).toEqual({ includeUi });
        expect(u.gesendet).toEqual([[blickFrage("Was ist das?", includeUi, "Garten"), ["UE5H"]]]);
        expect(u.store.getState().pendingShot).toBe("/data/tmp_captures/blick-1.png");
    });

    it("a failed capture becomes an error note and the activity returns to ready", async () => {
        hub.handle("capture_screen", () => {
            throw "Bildschirmaufnahme fehlgeschlagen: kein Zugriff";
        });
        const u = umgebung();
        await lookAtScreen(undefined, u);
        const s = u.store.getState();
        expect(s.messages.map((m) => [m.role, m.content, m.speaker])).toEqual([["assistant", "Bildschirmaufnahme fehlgeschlagen: kein Zugriff", "nova"]]);
        expect([s.activity, s.mode, s.pendingShot]).toEqual(["ready", "open", null]);
        expect(u.gesendet).toEqual([]);
        expect(sql).toEqual([]);
    });
});

describe("keeping and discarding a look", () => {
    it("inside an area: the picture joins its pictures, the chronicle and the chat", async () => {
        const u = umgebung();
        u.store.getState().setActiveConversation({ id: "c-garten", label: "Garten" });
        u.store.getState().setPendingShot("/data/tmp_captures/blick-1.png");
        await keepLook(u);
        const kept = "/data/profil/screenshots/blick-1.png";
        expect(hub.calls.find((c) => c.cmd === "keep_screenshot")?.args).toEqual({ path: "/data/tmp_captures/blick-1.png" });
        expect(sql[0]).toEqual({
            query: "INSERT INTO area_images (id, node_id, path, prompt, source, source_path) VALUES ($1, $2, $3, $4, $5, $6)",
            values: [expect.any(String), "garten", kept, "Bildschirm-Blick", "screenshot", null],
        });
        expect(sql[1]!.query).toMatch(/^INSERT INTO chronicle/);
        expect(sql[1]!.values.slice(1)).toEqual(["garten", "Garten", "image", "Bildschirm-Blick behalten"]);
        const [nachricht] = u.store.getState().messages;
        expect([nachricht!.content, nachricht!.imagePath]).toEqual(["Gesichert: Das Bild liegt jetzt bei „Garten“.", kept]);
        expect(sql[2]!.values.slice(1, 4)).toEqual(["c-garten", "assistant", "Gesichert: Das Bild liegt jetzt bei „Garten“."]);
        expect(u.store.getState().pendingShot).toBeNull();
        expect(u.geoeffnet).toEqual([]);
    });

    it("from a look's own conversation: a new area 'Blick HH:MM' under the screenshots", async () => {
        const u = umgebung();
        u.store.getState().setActiveConversation({ id: "c-blick", label: "blick-alt" });
        u.store.getState().setPendingShot("/data/tmp_captures/blick-1.png");
        await keepLook(u);
        const kept = "/data/profil/screenshots/blick-1.png";
        const [gespraech, knotenZeile, cover, bild, chronik, nachricht] = sql;
        expect(gespraech!.values.slice(1)).toEqual(["Blick 09:05"]);
        const convId = gespraech!.values[0];
        const nodeId = knotenZeile!.values[0];
        expect(knotenZeile!.values.slice(1)).toEqual(["n-ctx-screenshot", "Blick 09:05", "branch", "📸", "blue", 1, null, convId, "Blick"]);
        expect(cover).toEqual({ query: "UPDATE orbit_nodes SET cover_path = $1 WHERE id = $2", values: [kept, nodeId] });
        expect(bild!.values.slice(1)).toEqual([nodeId, kept, "Bildschirm-Blick", "screenshot", null]);
        expect(chronik!.values.slice(1)).toEqual([nodeId, "Blick 09:05", "area_created", "Bildschirm-Blick behalten"]);
        expect(u.geoeffnet).toEqual([["n-kontext", "n-ctx-screenshot", nodeId]]);
        expect(nachricht!.values.slice(1, 4)).toEqual([convId, "assistant", "📌 Behalten. Diesen Blick findest du jetzt als eigenen Bereich unter der Kontext-Hilfe."]);
    });

    it("discarding deletes the scratch copy; with nothing pending both do nothing", async () => {
        const u = umgebung();
        await keepLook(u);
        await discardLook(u);
        expect(hub.calls.filter((c) => c.cmd !== "profil_db_url")).toEqual([]);
        u.store.getState().setPendingShot("/data/tmp_captures/blick-2.png");
        await discardLook(u);
        expect(hub.calls.at(-1)).toMatchObject({ cmd: "discard_file", args: { path: "/data/tmp_captures/blick-2.png" } });
        expect(u.store.getState().pendingShot).toBeNull();
    });
});

describe("readPdfIntoChat", () => {
    it("a picked PDF becomes an area under the PDFs and its text the question", async () => {
        hub.handle("plugin:dialog|open", (a: { options: unknown }) => {
            expect(a.options).toEqual({ filters: [{ name: "PDF", extensions: ["pdf"] }] });
            return "/home/ich/Dokumente/Mietvertrag 2026.PDF";
        });
        hub.handle("read_pdf_text", () => "§ 1  Mietsache\n\n Die Wohnung\tim 2. Stock wird ab Mai vermietet.   ");
        const u = umgebung();
        await readPdfIntoChat(u);
        const [gespraech, knotenZeile, chronik] = sql;
        expect(gespraech!.values.slice(1)).toEqual(["Mietvertrag 2026"]);
        expect(knotenZeile!.values.slice(1)).toEqual(["n-ctx-pdf", "Mietvertrag 2026", "branch", "📄", "blue", 5, null, gespraech!.values[0], "PDF"]);
        expect(chronik!.values.slice(2)).toEqual(["Mietvertrag 2026", "area_created", "PDF-Hilfe"]);
        expect(u.geoeffnet).toEqual([["n-kontext", "n-ctx-pdf", knotenZeile!.values[0]]]);
        expect(u.gesendet).toEqual([
            [
                'Hilf mir mit diesem PDF („Mietvertrag 2026.PDF"). Hier der Anfang des Inhalts:\n\n§ 1 Mietsache Die Wohnung im 2. Stock wird ab Mai vermietet.\n\nFasse die Kernpunkte kurz zusammen und frag mich, was ich damit vorhabe.',
                undefined,
            ],
        ]);
    });

    it("refuses a PDF without text, and does nothing when the dialog is cancelled", async () => {
        hub.handle("plugin:dialog|open", () => "/scan.pdf");
        hub.handle("read_pdf_text", () => "  \n  Seite 1  \n ");
        const u = umgebung();
        await readPdfIntoChat(u);
        expect(u.store.getState().messages.map((m) => m.content)).toEqual([PDF_LEER]);
        expect(u.store.getState().activity).toBe("ready");
        expect(sql).toEqual([]);

        hub.handle("plugin:dialog|open", () => null);
        const leer = umgebung();
        await readPdfIntoChat(leer);
        expect([leer.store.getState().activity, leer.store.getState().messages]).toEqual(["greeting", []]);
    });

    it("only the first 4000 characters of a long text are kept", () => {
        const lang = "Wort ".repeat(5000);
        expect([...pdfInhalt(lang)]).toHaveLength(4000);
    });
});
