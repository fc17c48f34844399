import { describe, expect, it } from "vitest";
import { galerieOben } from "./lage";

const galerie = { x: 984, y: 88, w: 440, h: 796 };

describe("galerieOben", () => {
    it.each([
        { name: "no bubble: the usual top", chat: null, hoehe: 900, erwartet: 88 },
        { name: "a bubble left of the gallery: the usual top", chat: { x: 380, y: 90, w: 600, h: 310 }, hoehe: 900, erwartet: 88 },
        { name: "a bubble reaching into the column: below it", chat: { x: 380, y: 90, w: 660, h: 310 }, hoehe: 900, erwartet: 412 },
        { name: "a bubble below the gallery's top edge counts too", chat: { x: 700, y: 300, w: 400, h: 200 }, hoehe: 900, erwartet: 512 },
        { name: "too little room below the bubble: the usual top", chat: { x: 380, y: 90, w: 660, h: 500 }, hoehe: 800, erwartet: 88 },
        { name: "a bubble dragged out of the window: the usual top", chat: { x: 900, y: 950, w: 400, h: 200 }, hoehe: 900, erwartet: 88 },
    ])("$name", ({ chat, hoehe, erwartet }) => {
        expect(galerieOben(galerie, chat, hoehe)).toBe(erwartet);
    });
});
