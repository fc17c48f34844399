import { beforeEach, describe, expect, it, vi } from "vitest";
import { TestStorage } from "../../shared/testStorage";
import { erzeugeAppStore } from "../../store/appStore";
import { besuchBeginnSichern, besucheMerken, besuchszeit } from "./besuch";

beforeEach(() => vi.stubGlobal("localStorage", new TestStorage()));

const garten = { id: "n-garten", parentId: "n-inseln", type: "branch", label: "Garten", conversationId: "c-garten" };

describe("visit times", () => {
    it("keeps the first beginning, and an unvisited area falls back to it", () => {
        besuchBeginnSichern(1000);
        besuchBeginnSichern(5000);
        localStorage.setItem("quonda.besuch.n-alt", "3000");
        expect([besuchszeit("n-neu"), besuchszeit("n-alt")]).toEqual([1000, 3000]);
    });

    it("records the area whose conversation becomes active, also when the tree arrives later", () => {
        const store = erzeugeAppStore();
        let uhr = 10;
        const stopp = besucheMerken(store, () => uhr);
        store.getState().setActiveConversation({ id: "c-garten", label: "Garten" });
        expect(localStorage.getItem("quonda.besuch.n-garten")).toBeNull();
        uhr = 20;
        store.getState().setOrbitNodes([garten]);
        expect(localStorage.getItem("quonda.besuch.n-garten")).toBe("20");
        uhr = 30;
        store.getState().setOrbitNodes([{ ...garten }]);
        expect(localStorage.getItem("quonda.besuch.n-garten")).toBe("20");
        store.getState().setActiveConversation(null);
        store.getState().setActiveConversation({ id: "c-garten", label: "Garten" });
        expect(localStorage.getItem("quonda.besuch.n-garten")).toBe("30");
        stopp();
    });
});
