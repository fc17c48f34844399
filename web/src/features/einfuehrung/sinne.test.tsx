// The senses step offers to paint an own figure while it is still an outline (the picture source is the
// store's first one, "model", so the painting section is shown).
import { describe, expect, it, vi } from "vitest";
import { renderToStaticMarkup } from "react-dom/server";
import { registerOwnFigures } from "../eigeneFiguren/register";
import { startAntworten } from "./antworten";
import { SchrittSinne } from "./Schritte";

// The web search choice reads its settings store, which has no server snapshot.
vi.mock("../websuche/OnboardingWebChoice", () => ({ OnboardingWebChoice: () => null }));
vi.mock("../figur/katalog", async (original) => ({ ...(await original<typeof import("../figur/katalog")>()), useKatalog: () => null }));

const ID = "eigen-1700000000000";

describe("the senses step", () => {
    it.each([
        { name: "an outline is offered for painting", platzhalter: true, da: true },
        { name: "a painted figure is not", platzhalter: false, da: false },
    ])("$name", ({ platzhalter, da }) => {
        registerOwnFigures([{ id: ID, name: "Mia", posen: ["steht"], platzhalter }]);
        const html = renderToStaticMarkup(
            <SchrittSinne a={{ ...startAntworten(), companion: ID }} setzen={() => {}} zurueck={() => {}} weiter={() => {}} eigene={() => {}} />,
        );
        expect(html.includes("Mia ist noch ein Umriss.")).toBe(da);
        expect(html.includes(">Mia malen</button>")).toBe(da);
    });
});
