import { describe, expect, it } from "vitest";
import type { OrbitNode } from "../../store/types";
import { hintergrundWaehlen } from "./wahl";

const k = (id: string, extra: Partial<OrbitNode> = {}): OrbitNode => ({ id, parentId: null, type: "branch", label: id.toUpperCase(), ...extra });
const WELT = k("n-inseln", { world: "startinsel" });
const COVER = k("u-cover", { coverPath: "/daten/bild.png" });
const LEER = k("u-leer");

describe("the world view's background", () => {
    it.each([
        { what: "a plain colour for einfarbig", art: "einfarbig", quelle: "model", pfad: [WELT, COVER], wahl: { art: "einfarbig", farbe: "#123456" } },
        { what: "the live island of the path's last node", art: "welt3d", quelle: "model", pfad: [WELT, LEER], wahl: { art: "welt3d", name: "U-LEER", id: "u-leer" } },
        { what: "the live start island on an empty path", art: "welt3d", quelle: "model", pfad: [], wahl: { art: "welt3d", name: "Start", id: "start" } },
        { what: "star dust when chosen and no cover decides", art: "sternenstaub", quelle: "model", pfad: [WELT, LEER], wahl: { art: "sternenstaub" } },
        { what: "the cover over chosen star dust", art: "sternenstaub", quelle: "model", pfad: [COVER, LEER], wahl: { art: "bild", quelle: "cover", pfad: "/daten/bild.png" } },
        { what: "star dust for auto without picture source", art: "auto", quelle: "none", pfad: [LEER], wahl: { art: "sternenstaub" } },
        { what: "star dust for auto with dioramas", art: "auto", quelle: "diorama", pfad: [WELT], wahl: { art: "sternenstaub" } },
        { what: "the world picture for auto with painted pictures", art: "auto", quelle: "model", pfad: [WELT, LEER], wahl: { art: "bild", quelle: "welt", pfad: "/assets/worlds/startinsel.png" } },
        { what: "the deepest deciding node: a world below a cover", art: "bilder", quelle: "model", pfad: [COVER, WELT, LEER], wahl: { art: "bild", quelle: "welt", pfad: "/assets/worlds/startinsel.png" } },
        { what: "the universe without any picture", art: "bilder", quelle: "none", pfad: [LEER], wahl: { art: "bild", quelle: "welt", pfad: "/assets/worlds/universum.png" } },
    ] as const)("$what", ({ art, quelle, pfad, wahl }) => {
        expect(hintergrundWaehlen({ art, bildQuelle: quelle, farbe: "#123456", pfad })).toEqual(wahl);
    });
});
