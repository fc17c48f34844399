import { beforeEach, expect, it } from "vitest";
import { useAppStore } from "../../store/appStore";
import { taeglicherProst } from "./prost";

const init = useAppStore.getState();
beforeEach(() => useAppStore.setState(init, true));

function umgebung(gespeichert: string | null, jetzt: Date) {
    const settings = new Map<string, string>(gespeichert ? [["letzter_prost", gespeichert]] : []);
    return {
        settings,
        u: {
            lesen: async (k: string) => settings.get(k) ?? null,
            schreiben: async (k: string, v: string) => void settings.set(k, v),
            jetzt: () => jetzt,
        },
    };
}

it.each([
    { name: "first start ever", figur: "quonda", alt: null, spielt: true },
    { name: "first start of a new day", figur: "quonda", alt: "2026-12-15", spielt: true },
    { name: "second start of the day", figur: "quonda", alt: "2026-12-16", spielt: false },
    { name: "a 3D figure toasts too", figur: "zora", alt: null, spielt: true },
    { name: "a figure without the motion does not", figur: "eigen-1", alt: null, spielt: false },
])("daily toast: $name", async ({ figur, alt, spielt }) => {
    useAppStore.getState().setCompanion(figur);
    const { settings, u } = umgebung(alt, new Date(2026, 11, 16, 0, 5));
    expect(await taeglicherProst(useAppStore, u)).toBe(spielt);
    expect(useAppStore.getState().actionPose).toBe(spielt ? "wasserzauber" : null);
    expect(settings.get("letzter_prost") ?? null).toBe(spielt ? "2026-12-16" : alt);
});
