import { describe, expect, it } from "vitest";
import type { Datenort } from "../../bridge/commands";
import type { Panel } from "../../store/panel";
import { panelOeffnen } from "../../store/panel";
import { defaultProps, type CharacterProps } from "../chat/persona";
import { translate } from "../../shared/texte/sprachen";
import { GRUPPEN, panelTitel, rahmenGruppe } from "./arten";
import { entfernenFrage, groesseText } from "./groesse";
import { gespeicherteLage, lageKlemmen, lageSchluessel } from "./panelLage";
import { propsMischen, type PropsAenderung } from "./personaAenderung";
import { schluesselVollstaendig } from "./schluessel";

describe("panel position", () => {
    it.each<[string, Panel["kind"], string]>([
        ["settings share the frame's key", "settings", "panel-pos-einstellungen"],
        ["profiles sit in the frame", "nutzer", "panel-pos-einstellungen"],
        ["sync sits in the frame", "sync", "panel-pos-einstellungen"],
        ["other kinds keep their own", "fav", "panel-pos-fav"],
        ["the companion panel keeps its own", "quonda", "panel-pos-quonda"],
    ])("%s", (_, kind, key) => expect(lageSchluessel(kind)).toBe(key));

    it.each<[string, string | null]>([
        ["nothing stored", null],
        ["broken JSON", "{x:"],
        ["a missing field", '{"x":4}'],
        ["text instead of numbers", '{"x":"4","y":"2"}'],
        ["not an object", "7"],
    ])("%s reads as the anchor", (_, text) => expect(gespeicherteLage(text)).toEqual({ x: 0, y: 0 }));

    it("reads a stored offset", () => expect(gespeicherteLage('{"x":-12,"y":30.5}')).toEqual({ x: -12, y: 30.5 }));

    const seite = { breite: 1000, hoehe: 800 };
    it.each<[string, { x: number; y: number }, { a: number; b: number } | null, { x: number; y: number }]>([
        ["inside stays", { x: 40, y: -20 }, { a: 200, b: 150 }, { x: 40, y: -20 }],
        ["far right stops 8 px from the edge", { x: 900, y: 0 }, { a: 200, b: 150 }, { x: 292, y: 0 }],
        ["far left likewise", { x: -900, y: 0 }, { a: 200, b: 150 }, { x: -292, y: 0 }],
        ["top stops 8 px below the page's top", { x: 0, y: -900 }, { a: 200, b: 150 }, { x: 0, y: -202 }],
        ["bottom stops 8 px above the page's bottom", { x: 0, y: 900 }, { a: 200, b: 150 }, { x: 0, y: 282 }],
        ["unmeasured panels count as 330 × 200", { x: 900, y: 900 }, null, { x: 327, y: 332 }],
    ])("drag: %s", (_, lage, halb, erwartet) => expect(lageKlemmen(lage, { halb, seite })).toEqual(erwartet));

    it("a panel dragged right is pulled back when the page became narrower", () => {
        const weit = lageKlemmen({ x: 2000, y: 0 }, { halb: { a: 330, b: 250 }, seite: { breite: 1600, hoehe: 900 } });
        expect(weit.x).toBe(462);
        const schmal = lageKlemmen(weit, { halb: { a: 330, b: 250 }, seite: { breite: 900, hoehe: 900 } });
        expect(schmal.x).toBe(112);
        // too wide for the page: centred rather than pushed off one side
        expect(lageKlemmen(weit, { halb: { a: 330, b: 250 }, seite: { breite: 600, hoehe: 900 } }).x).toBe(0);
    });

    it("a bar at the page's top keeps the panel below it, a taller panel included", () => {
        const seite = { breite: 1024, hoehe: 700, oben: 38 };
        expect(lageKlemmen({ x: 0, y: -400 }, { halb: { a: 300, b: 200 }, seite }).y).toBe(-(0.45 * 700 - 200 - 8 - 38));
        expect(lageKlemmen({ x: 0, y: 0 }, { halb: { a: 300, b: 340 }, seite }).y).toBe(-(0.45 * 700 - 340 - 8 - 38));
    });

    it("a panel taller than the page keeps its top in view", () => {
        const lage = lageKlemmen({ x: 0, y: 300 }, { halb: { a: 200, b: 500 }, seite: { breite: 1000, hoehe: 600 } });
        expect(lage.y).toBe(-(0.45 * 600 - 500 - 8));
    });
});

describe("settings frame", () => {
    it.each<[string, Panel, number | null]>([
        ["settings at its group", { kind: "settings", gruppe: 3 }, 3],
        ["an unknown group is group 1", { kind: "settings", gruppe: 9 }, 1],
        ["sync marks group 5", { kind: "sync" }, 5],
        ["profiles mark group 4", { kind: "nutzer" }, 4],
        ["legal marks group 6", { kind: "legal" }, 6],
        ["the picture source marks group 2", { kind: "imagesource" }, 2],
        ["favourites are no settings", { kind: "fav" }, null],
    ])("%s", (_, panel, gruppe) => expect(rahmenGruppe(panel)).toBe(gruppe));

    it("names the groups in the language of the interface", () => {
        expect(GRUPPEN.map((g) => translate("de", `gruppe.${g.nr}`))).toEqual(GRUPPEN.map((g) => g.name));
        expect(GRUPPEN.map((g) => translate("en", `gruppe.${g.nr}`))).toEqual([
            "Speaking & models",
            "Painting & pictures",
            "Figure & looks",
            "You & profiles",
            "Privacy & outside world",
            "System",
        ]);
    });

    it("the back button appears only after a panel was opened from another one", () => {
        const t = (key: string) => key;
        const erst = panelOeffnen({ panel: null, panelVerlauf: [] }, { kind: "fav" });
        expect(erst.panelVerlauf).toEqual([]);
        const dann = panelOeffnen(erst, { kind: "quonda" });
        expect(dann.panelVerlauf.map((p) => panelTitel(p, t, "Quonda"))).toEqual(["panel.favorites"]);
        // switching groups in the frame is one panel, not a step back
        const gruppe = panelOeffnen(panelOeffnen({ panel: null, panelVerlauf: [] }, { kind: "sync" }), { kind: "settings", gruppe: 1 });
        expect(gruppe.panelVerlauf).toEqual([{ kind: "sync" }]);
    });
});

describe("recovery key", () => {
    const schluessel = "ABCD-EFGH-JKLM-NPQR-STUV-WXYZ-2345-6789-ABCD-EFGH-JKLM-NPQR-STUV";
    it.each<[string, string, boolean]>([
        ["as shown", schluessel, true],
        ["lower case without hyphens", schluessel.toLowerCase().replace(/-/g, ""), true],
        ["one character short", schluessel.toLowerCase().replace(/-/g, "").slice(0, 51), false],
        ["hyphens and blanks do not count", "-".repeat(60) + " ".repeat(10), false],
        ["51 characters padded with symbols", "a".repeat(51) + "!!!---", false],
    ])("%s", (_, text, bereit) => expect(schluesselVollstaendig(text)).toBe(bereit));
});

describe("removal sizes", () => {
    it.each<[number, string]>([
        [300, "1 KB"],
        [0, "1 KB"],
        [1499, "1 KB"],
        [1500, "2 KB"],
        [999_999, "1000 KB"],
        [1_000_000, "1 MB"],
        [20_400_000, "20 MB"],
        [1_000_000_000, "1.0 GB"],
        [1_520_000_300, "1.5 GB"],
    ])("%d bytes read %s", (bytes, text) => expect(groesseText(bytes)).toBe(text));

    it("names the number of places and their summed size", () => {
        const ort = (bytes: number): Datenort => ({ pfad: "/x", was: "x", bytes, vorgewaehlt: true });
        expect(entfernenFrage([ort(1_500_000_000), ort(20_000_000), ort(300)])).toMatch(/^3 Orte \(1\.5 GB\) in den Papierkorb/);
        expect(entfernenFrage([ort(300)])).toMatch(/^1 Orte \(1 KB\)/);
    });
});

describe("persona changes", () => {
    const karte: Record<string, CharacterProps> = {
        pico: { tone: "kritisch", sliders: { formell: 0, kritik: 4, energie: 2, poesie: 2, laenge: 1 }, imageStyle: "comic", name: "Zazi" },
        nova: { tone: "foermlich", sliders: { laenge: 3 }, imageStyle: "foto" },
    };
    it.each<[string, string, PropsAenderung, CharacterProps]>([
        ["a slider keeps the others, the tone, the style and the name", "pico", { slider: "energie", wert: 4 },
            { ...karte.pico!, sliders: { ...karte.pico!.sliders, energie: 4 } }],
        ["a tone keeps the sliders", "pico", { tone: "freundlich" }, { ...karte.pico!, tone: "freundlich" }],
        ["a style keeps the rest", "pico", { imageStyle: "aquarell" }, { ...karte.pico!, imageStyle: "aquarell" }],
        ["a name is trimmed", "nova", { name: "  Novi " },
            { tone: "foermlich", sliders: { formell: 2, kritik: 2, energie: 2, poesie: 2, laenge: 3 }, imageStyle: "foto", name: "Novi" }],
        ["a blank name removes the own name", "pico", { name: "  " }, (({ name: _, ...rest }) => rest)(karte.pico!)],
        ["a character without props starts from its defaults", "lui", { slider: "laenge", wert: 0 },
            { ...defaultProps("lui"), sliders: { ...defaultProps("lui").sliders, laenge: 0 } }],
        ["a slider value stays within 0 … 4", "lui", { slider: "kritik", wert: 9 },
            { ...defaultProps("lui"), sliders: { ...defaultProps("lui").sliders, kritik: 4 } }],
    ])("%s", (_, id, aenderung, erwartet) => {
        const vorher = structuredClone(karte);
        expect(propsMischen(karte, id, aenderung)).toEqual(erwartet);
        expect(karte).toEqual(vorher);
    });
});
