// The Spielwiese's wiring: its overlay and the small game in the progress box, both loaded on demand (the
// games' engines come with them). Imported once by the page.
import { spielwieseEintragen } from "../studio/GenFortschritt";
import { aufAbruf } from "../../shared/aufAbruf";

spielwieseEintragen(aufAbruf(() => import("./MiniSpiel"), "MiniSpiel"));

export { SpielwieseHost } from "./SpielwieseHost";
export { oeffneSpielwiese, spielwieseUmschalten } from "./insel";
export { erzeugerEintragen } from "./eintraege";
