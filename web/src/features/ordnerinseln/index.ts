// The folder world's wiring: its engine and its own screen into the Spielwiese's entry "ordner", and the figure
// team into the engine.
import { rahmenEintragen } from "../spielwiese/eintraege";
import { OrdnerRahmen } from "./OrdnerRahmen";
import { OrdnerWelt } from "./OrdnerWelt";
import { erzeugeOrdnerTeam } from "./ordnerTeam";
import { ordnerTeamEintragen } from "./team";

ordnerTeamEintragen(erzeugeOrdnerTeam);
rahmenEintragen("ordner", (canvas, optionen) => new OrdnerWelt(canvas, { beiAbschnitt: optionen.beiAbschnitt, beiStand: optionen.beiStand }), OrdnerRahmen);
