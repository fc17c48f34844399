import { describe, expect, it } from "vitest";
import { omniPose } from "../figuren3d/daten";
import { platzPose, unterwegsPose, ziruIn3D, type PlatzArt } from "./ziru3d";
import type { UnterwegsZustand } from "./unterwegs";

describe("Ziru as the 3D figure", () => {
    it.each([
        ["omni", true],
        ["lehrling", true],
        ["zora", true],
        ["quonda", false],
        ["nova", false],
        ["licht", false],
        ["eigen-1", false],
        ["", false],
    ])("main figure %j → 3D %s", (figur, erwartet) => expect(ziruIn3D(figur)).toBe(erwartet));

    // Every pose chosen must be one the 3D Ziru has, or it would silently fall back to standing.
    it.each<[PlatzArt, string]>([
        ["liegt", "schlafen"],
        ["trabt", "laeuft"],
        ["steht", "steht"],
        ["fliegt", "fliegen"],
        ["schwebt", "fliegen"],
    ])("beside the figure: %s → %s", (art, pose) => {
        expect(platzPose(art)).toBe(pose);
        expect(omniPose(pose).name).toBe(pose);
    });

    it.each<[UnterwegsZustand, string]>([
        ["steht", "steht"],
        ["geht", "laeuft"],
        ["rennt", "laeuft"],
        ["fliegt", "fliegen"],
    ])("travelling: %s → %s", (zustand, pose) => {
        expect(unterwegsPose(zustand)).toBe(pose);
        expect(omniPose(pose).name).toBe(pose);
    });
});
