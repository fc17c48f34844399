import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { erzeugeAppStore } from "../../store/appStore";
import { BeschaeftigtZaehler } from "./beschaeftigt";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function neu(vorher: string | null) {
    const store = erzeugeAppStore();
    store.getState().setActionPose(vorher);
    return { store, z: new BeschaeftigtZaehler(store) };
}

describe("busy poses", () => {
    it.each([
        { what: "a picture draws", art: "bild" as const, pose: "zeichnet" },
        { what: "a video films", art: "video" as const, pose: "video" },
        { what: "a sound sings", art: "ton" as const, pose: "singt-mikrofon1" },
    ])("$what and gives the pose back at the end", ({ art, pose }) => {
        const { store, z } = neu("winkt");
        const fertig = z.beginnen(art);
        expect(store.getState().actionPose).toBe(pose);
        fertig();
        expect(store.getState().actionPose).toBe("winkt");
        expect(z.laufend).toBe(0);
    });

    it("alternates the two sound poses every 3 s and stops alternating at the end", () => {
        const { store, z } = neu(null);
        const fertig = z.beginnen("ton");
        const gesehen: (string | null)[] = [];
        for (let i = 0; i < 3; i++) {
            vi.advanceTimersByTime(3000);
            gesehen.push(store.getState().actionPose);
        }
        expect(gesehen).toEqual(["singt-mikrofon2", "singt-mikrofon1", "singt-mikrofon2"]);
        fertig();
        vi.advanceTimersByTime(9000);
        expect(store.getState().actionPose).toBeNull();
    });

    it("nests: the working pose stays until the last generation ends, then the first remembered pose returns", () => {
        const { store, z } = neu("tanzt");
        const ton = z.beginnen("ton");
        const bild = z.beginnen("bild");
        expect(store.getState().actionPose).toBe("zeichnet");
        vi.advanceTimersByTime(6000);
        expect(store.getState().actionPose).toBe("zeichnet");
        ton();
        ton();
        expect(z.laufend).toBe(1);
        expect(store.getState().actionPose).toBe("zeichnet");
        bild();
        expect(store.getState().actionPose).toBe("tanzt");
    });

    it.each(["zeichnet", "video", "singt-mikrofon1", "singt-mikrofon2"])(
        "clears the pose when the remembered one was the busy pose %s",
        (vorher) => {
            const { store, z } = neu(vorher);
            z.beginnen("video")();
            expect(store.getState().actionPose).toBeNull();
        },
    );
});
