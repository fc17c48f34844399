// Every game's engine into the entries table: the 2D games, the island map, the folder world, the Ziru-Hof
// and the laboratory. Loaded with the Spielwiese, when it first opens.
import "./zweiD";
import "../inselkarte";
import "../ordnerinseln";
import { erzeugerEintragen } from "./eintraege";
import { erzeugeOmni, erzeugeVerstecken } from "../hof/omniHof";
import { laborEintragen } from "../labor";

erzeugerEintragen("verstecken", erzeugeVerstecken);
erzeugerEintragen("omni", erzeugeOmni);
laborEintragen();
