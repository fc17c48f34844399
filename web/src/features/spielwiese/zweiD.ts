// The three 2D games' engines into the entries table; loaded with the small game and with the Spielwiese.
import { erzeugerEintragen } from "./eintraege";
import { erzeugeApportiert } from "./apportiert/spiel";
import { erzeugePassage } from "./passage/spiel";
import { erzeugeWurmloch } from "./wurmloch/spiel";

erzeugerEintragen("wurmloch", erzeugeWurmloch);
erzeugerEintragen("apportiert", erzeugeApportiert);
erzeugerEintragen("passage", erzeugePassage);
