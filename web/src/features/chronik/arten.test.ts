import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import { ereignisArt, nachTagen } from "./arten";

beforeAll(() => {
    vi.stubEnv("TZ", "Europe/Berlin");
});
afterAll(() => {
    vi.unstubAllEnvs();
});

const e = (id: string, createdAt: string) => ({ id, nodeId: null, areaLabel: "", kind: "notes", detail: "", createdAt });

describe("the chronicle's list", () => {
    it("groups consecutive events by their local day", () => {
        const jetzt = Date.UTC(2026, 11, 16, 10);
        const gruppen = nachTagen([e("a", "2026-12-16 09:00:00"), e("b", "2026-12-15 23:30:00"), e("c", "2026-12-15 22:30:00"), e("d", "2026-12-01 08:00:00")], jetzt);
        expect(gruppen.map((g) => [g.tag, g.eintraege.map((x) => x.id).join("")])).toEqual([
            ["Heute", "ab"],
            ["Gestern", "c"],
            ["Dienstag, 01. Dezember", "d"],
        ]);
        expect(nachTagen([e("a", "2026-12-16 09:00:00"), e("c", "2026-12-15 22:30:00"), e("d", "2026-12-01 08:00:00")], jetzt, "en").map((g) => g.tag)).toEqual([
            "Today",
            "Yesterday",
            "Tuesday 01 December",
        ]);
    });

    it.each([
        { kind: "area_created", icon: "🏝️", label: "chr.areaCreated" },
        { kind: "chat", icon: "💬", label: "ui.conversation" },
        { kind: "export", icon: "⬇", label: "chr.exported" },
        { kind: "unbekannt", icon: "•", label: null },
    ])("$kind shows $icon", ({ kind, icon, label }) => {
        expect(ereignisArt(kind)).toEqual({ icon, label });
    });
});
