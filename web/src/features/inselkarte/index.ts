// The island map's wiring: its engine and its own screen into the Spielwiese's entry "archipel".
import { rahmenEintragen } from "../spielwiese/eintraege";
import { erzeugeInselKarte } from "./InselKarte";
import { KartenRahmen } from "./KartenRahmen";

rahmenEintragen("archipel", (canvas, optionen) => erzeugeInselKarte(canvas, { inhalt: optionen.inhalt as ReadonlyMap<string, number> | undefined, beiAbschnitt: optionen.beiAbschnitt }), KartenRahmen);
