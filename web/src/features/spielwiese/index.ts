// The Spielwiese's wiring: the 2D games' engines into the entries table and the small game into the
// progress box. Imported once by the page.
import { spielwieseEintragen } from "../studio/GenFortschritt";
import { erzeugerEintragen } from "./eintraege";
import { erzeugeApportiert } from "./apportiert/spiel";
import { erzeugePassage } from "./passage/spiel";
import { erzeugeWurmloch } from "./wurmloch/spiel";
import { MiniSpiel } from "./MiniSpiel";
import "../inselkarte";
import "../ordnerinseln";
import { erzeugeOmni, erzeugeVerstecken } from "../hof/omniHof";
import { laborEintragen } from "../labor";

erzeugerEintragen("wurmloch", erzeugeWurmloch);
erzeugerEintragen("apportiert", erzeugeApportiert);
erzeugerEintragen("passage", erzeugePassage);
erzeugerEintragen("verstecken", erzeugeVerstecken);
erzeugerEintragen("omni", erzeugeOmni);
laborEintragen();
spielwieseEintragen(MiniSpiel);

export { SpielwieseHost } from "./SpielwieseHost";
export { oeffneSpielwiese, spielwieseUmschalten } from "./insel";
export { erzeugerEintragen } from "./eintraege";
