// The folder world's wiring: its engine and its own screen into the Spielwiese's entry "ordner".
import { rahmenEintragen } from "../spielwiese/eintraege";
import { OrdnerRahmen } from "./OrdnerRahmen";
import { OrdnerWelt } from "./OrdnerWelt";

rahmenEintragen("ordner", (canvas, optionen) => new OrdnerWelt(canvas, { beiAbschnitt: optionen.beiAbschnitt, beiStand: optionen.beiStand }), OrdnerRahmen);
