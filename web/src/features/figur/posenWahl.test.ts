import { describe, expect, it } from "vitest";
import { darstellung, hoverWinkt, statusPunkt, waehlePose, type FigurLage, type HoverLage } from "./posenWahl";

const basis: FigurLage = { figur: "quonda", mode: "hover", activity: "ready", actionPose: null, nutzerSpricht: false };

describe("waehlePose", () => {
    it.each([
        { name: "idle sits", l: { mode: "idle" }, pose: "sitzt" },
        { name: "hover stands", l: {}, pose: "steht" },
        { name: "greeting waves", l: { activity: "greeting", mode: "idle" }, pose: "winkt" },
        { name: "thinking", l: { activity: "thinking" }, pose: "denkt" },
        { name: "speaking", l: { activity: "speaking" }, pose: "redet" },
        { name: "listening while the user speaks", l: { nutzerSpricht: true }, pose: "zuhoeren" },
        { name: "a user-made figure does not listen", l: { figur: "eigen-1", nutzerSpricht: true }, pose: "steht" },
        { name: "the action pose wins over the activity", l: { actionPose: "idee", activity: "thinking" }, pose: "idee" },
        { name: "a motion the figure lacks is skipped", l: { figur: "nova", actionPose: "trinken" }, pose: "steht" },
        { name: "3D figures fly", l: { figur: "omni", actionPose: "fliegen" }, pose: "fliegen" },
        { name: "a user-made figure's own picture", l: { figur: "eigen-1", actionPose: "jubelt", eigenePosen: ["jubelt"] }, pose: "jubelt" },
        { name: "an unknown pose is skipped", l: { actionPose: "jubelt", mode: "idle" }, pose: "sitzt" },
    ])("$name", ({ l, pose }) => expect(waehlePose({ ...basis, ...(l as Partial<FigurLage>) })).toBe(pose));
});

describe("hoverWinkt", () => {
    const h: HoverLage = { figur: "zora", mode: "hover", actionPose: null, zieht: false, jetzt: 100_000, zuletzt: null };
    it.each([
        { name: "a hovered 3D figure waves", l: {}, winkt: true },
        { name: "a frame figure does not", l: { figur: "quonda" }, winkt: false },
        { name: "not in mode idle", l: { mode: "idle" }, winkt: false },
        { name: "not over an action pose", l: { actionPose: "tanzt" }, winkt: false },
        { name: "not while dragged", l: { zieht: true }, winkt: false },
        { name: "not again within 30 s", l: { zuletzt: 100_000 - 29_999 }, winkt: false },
        { name: "again after 30 s", l: { zuletzt: 100_000 - 30_000 }, winkt: true },
    ])("$name", ({ l, winkt }) => expect(hoverWinkt({ ...h, ...(l as Partial<HoverLage>) })).toBe(winkt));
});

describe("darstellung", () => {
    it.each([
        { name: "sitting is a frame motion", figur: "quonda", pose: "sitzt", d: { art: "bewegung", name: "sitzen" } },
        { name: "waving is a pose picture", figur: "quonda", pose: "winkt", d: { art: "bild", pose: "winkt", klasse: "" } },
        { name: "running hops", figur: "eigen-1", pose: "laeuft", d: { art: "bild", pose: "laeuft", klasse: "running" } },
        { name: "dancing sways", figur: "eigen-1", pose: "tanzt", d: { art: "bild", pose: "tanzt", klasse: "dancing" } },
        { name: "a 3D figure is the 3D view", figur: "zora", pose: "winkt", d: { art: "3d", pose: "winkt" } },
    ])("$name", ({ figur, pose, d }) => expect(darstellung(figur, pose)).toEqual(d));
});

it.each([
    { name: "greeting", a: "greeting", p: "loading", z: "greeting", farbe: "#0074d9" },
    { name: "ready", a: "ready", p: "available", z: "ready", farbe: "#0074d9" },
    { name: "thinking pulses", a: "thinking", p: "available", z: "thinking", farbe: "#d9a800" },
    { name: "speaking", a: "speaking", p: "available", z: "speaking", farbe: "#eb0000" },
    { name: "no server is offline whatever happens", a: "speaking", p: "unavailable", z: "offline", farbe: "#757575" },
] as const)("statusPunkt $name", ({ a, p, z, farbe }) => {
    const s = statusPunkt(a, p);
    expect([s.zustand, s.farbe, s.puls]).toEqual([z, farbe, z === "thinking"]);
});
