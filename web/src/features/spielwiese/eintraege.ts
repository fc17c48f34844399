// The Spielwiese's entries in the list's order: texts, rules (our own fixed HTML), record keys and the engine
// each game brings. An entry shows in the list once its engine exists.
import { LOKAL } from "../../shared/keys";
import { rekordLesen } from "./rekord";
import type { ComponentType } from "react";
import type { Erzeuger } from "./vertrag";
import type { SpielRahmenProps } from "./SpielRahmen";
import { PILOTEN, type Pilot } from "./passage/regeln";

export interface Eintrag {
    id: string;
    symbol: string;
    titel: string;
    dauer: string;
    kurz: string;
    /** Rule texts; bold marks are part of them and they are shown as HTML. */
    regeln: readonly string[];
    /** The local storage key of the record, null for entries without one. */
    rekordKey: string | null;
    rekord(): number;
    erzeuge?: Erzeuger;
    /** The pilots to choose from (the passage). */
    wahl?: readonly Pilot[];
    /** The 3D entries of the common frame: the start card sits at the side. */
    welt?: boolean;
    /** An entry with a screen of its own instead of the common frame (the island map). */
    rahmen?: ComponentType<SpielRahmenProps>;
    /** Levels chosen on the start card (the laboratory), with the stored choice and an exploring mode. */
    stufen?: StufenWahl;
    /** A further way on from the end card. */
    draussen?: { text: string; titel: string; ziel: string; ankunft: string };
}

export interface StufenWahl {
    liste: readonly { id: string; name: string; hinweis: string }[];
    gewaehlt(): string;
    /** The label of the mode without time, started with the choice "erkunden". */
    erkunden?: string;
    /** The tooltip of that button. */
    erkundenTitel?: string;
}

type Zeile = Omit<Eintrag, "rekord">;

const ZEILEN: Zeile[] = [
    {
        id: "wurmloch",
        symbol: "🌀",
        titel: "Radeveze-Rezu",
        dauer: "90 Sekunden",
        rekordKey: LOKAL.rekordWurmloch,
        kurz: "Dud läuft eine Route und dreht sich um. Dann zeigt er ein Symbol: Schleudere den Ball ins passende Wurmloch.",
        regeln: [
            "Dud läuft los: erst hinter das erste Symbol, dann um die Wurmlöcher. Solange er dir den Rücken zeigt, ist der Ball gesperrt.",
            "Dreht er sich um, zeigt er dir ein Symbol: <b>Jetzt!</b> Auf der ersten Stufe hast du alle Zeit der Welt.",
            "Zieh den Ball nach unten und lass los – er soll ins Wurmloch mit demselben Symbol. Ein Ring zeigt, wo er landet. Triffst du Dud, gibt es Punkte und er dreht eine Pirouette.",
        ],
    },
    {
        id: "apportiert",
        symbol: "🎾",
        titel: "Dud apportiert",
        dauer: "60 Sekunden",
        rekordKey: LOKAL.rekordApportiert,
        kurz: "Schleudere den Leuchtball durchs Universum. Dud rennt, fliegt und surft umher und holt ihn zurück – je weiter, desto mehr Punkte.",
        regeln: [
            "Zieh den Ball nach unten und lass los: Ein Ring zeigt, wo er landet. Je weiter der Wurf, desto mehr Punkte, wenn Dud ihn zurückbringt.",
            "Landet der Ball in einem <b>schwarzen Loch</b>, zählt die Weite doppelt – dazu 50 Punkte.",
            "Triffst du <b>Dud selbst</b>, dreht er eine Pirouette und beamt sich mit dem Ball zurück: Treffer-Bonus. Nahe am Wurfort zählt das nicht.",
        ],
    },
    {
        id: "passage",
        symbol: "✨",
        titel: "Derezedarode-Rudovov",
        dauer: "3 Leben",
        rekordKey: LOKAL.rekordPassage,
        kurz: "Quonda, Vude, Zazu oder Dera fliegen durch den Weltraum und müssen die richtige Sternenstaub-Galaxie passieren.",
        regeln: [
            "Wähle, wer fliegt – die vier spielen sich verschieden.",
            "Von rechts kommen Tore mit Galaxien aus Sternenstaub, jede zeigt ein Bild. Oben steht, <b>durch welche</b> du fliegen sollst.",
            "Steuere mit der Maus (die Figur folgt deiner Höhe) oder mit den Pfeiltasten hoch und runter. Drei Fehler beenden den Flug; alle sechs Tore kommt ein neuer Sektor, schneller und mit mehr Galaxien.",
        ],
        wahl: PILOTEN,
    },
    {
        id: "verstecken",
        symbol: "🙈",
        titel: "Verstecken im Ziru-Hof (3D)",
        dauer: "etwa 2 Minuten",
        rekordKey: LOKAL.rekordVerstecken,
        kurz: "Ziru zählt, Quonda und Dud verstecken sich auf dem Hof – such sie, am Boden und in der Luft. Das erste 3D-Spiel.",
        regeln: [
            "<b>Ziru hält die Augen zu und zählt</b> – Quonda und Dud rennen los und verstecken sich: hinter der Scheune, im Heuhaufen, in Büschen, hinter dem Felsen oder auf einer Wolkeninsel.",
            "Dann suchst du: <b>Klick auf die Welt</b> oder <b>W A S D</b> (Umschalt sprintet), mit <b>Leertaste</b> hebt Ziru ab und steigt, <b>C</b> sinkt (für die Wolken). Die <b>Anzeige unten</b> sagt „kalt“ bis „heiß“, und am Versteck steigt Sternenstaub auf.",
            "Komm näher als ein paar Schritte, dann ist jemand <b>gefunden</b>. Schnell sein gibt Zeitpunkte. Ab Runde 2 huscht Dud davon, wenn du ihm zu nah kommst.",
        ],
        welt: true,
    },
    {
        id: "walle",
        symbol: "🧹",
        titel: "VUZOV! AZODO! – Das KI-Chaos (3D, Beta)",
        dauer: "4 Minuten (so lang wie das Lied)",
        rekordKey: LOKAL.rekordWalle,
        kurz: "Nach Goethes Ruzevozodezira: Der Meister ist fort, das Labor läuft über! Du bist der KI-Ruzevozodezira, hältst es trocken, schießt Plasma auf Pfützen und fängst die Hälften des Putzroboters Zora.",
        regeln: [
            "<b>Das Labor läuft über:</b> Zora hat das Wassersystem außer Kontrolle gebracht. Das Wasser steigt, bei offenen Ventilen schneller – erreicht es 100 %, ist das Labor verloren. Die Runde dauert so lang wie Quondas Lied; auf der Leinwand läuft der Film dazu (Klick darauf öffnet einen Videoplayer).",
            "<b>W A S D</b> oder Pfeiltasten bewegen den Ruzevozodezira, <b>E</b> oder <b>Leertaste</b> schließt ein Ventil in Reichweite oder fängt eine Hälfte. <b>Blaue Pfützen</b> bremsen dich – <b>schieß sie weg:</b> Mausklick oder <b>F</b> löst einen Plasmablitz aus, die Maus zielt voraus. Auch Zora und die Hälften lassen sich damit betäuben (dann drehen sie keine Ventile mehr auf).",
            "Zora <b>teilt sich</b>; die Hälften öffnen die Tür und bringen <b>Eimer mit Wasser von draußen</b>. Fange alle Hälften, bevor das Labor überläuft. <b>P</b> pausiert, <b>M</b> schaltet den Ton. Vor „Los!“ kannst du schon üben, und mit <b>Erkunden</b> gehst du ohne Zeitdruck durchs Labor und durch die Tür auf die Insel.",
        ],
        welt: true,
    },
    {
        id: "archipel",
        symbol: "🗺️",
        titel: "3D Inselkarte (Beta)",
        dauer: "ohne Ende",
        rekordKey: null,
        kurz: "Alle Inseln deiner Navigation auf der Spirale, mit Leinwand (letztes Bild), Raumschiff-Autobahn, Omnis Suche, Ruzevozodezira und Zora zum Losfliegen. Klick auf eine Insel: hinfliegen und dort chatten.",
        regeln: [
            "<b>Ziehen</b> dreht die Karte, das <b>Mausrad</b> zoomt. In der Mitte der Spirale warten der <b>Ruzevozodezira</b> und <b>Zora</b>: anklicken, und einer fliegt los — dorthin, wohin deine Maus zeigt.",
            "<b>Klick auf eine Insel:</b> Die Kamera fliegt hin, und neben der Leinwand mit dem letzten Bild der Insel öffnet sich ihr Chat. Der goldene Ring zeigt, wo du gerade bist.",
            "<b>Ziru</b> sitzt unten auf ihrem Dock: Tippe, und die Inseln mit Treffern leuchten auf (wie in der Navigation).",
        ],
    },
    {
        id: "ordner",
        symbol: "🗂️",
        titel: "Deine Ordner als Inseln (Experiment)",
        dauer: "ohne Ende",
        rekordKey: null,
        kurz: "Wähle einen Ordner auf Deinem Rechner – er wird zur schwebenden Inselwelt: Unterordner als Inseln, ihre Dateien als Kuppeln darauf. Nur lesen, nichts wird verändert.",
        regeln: [
            "<b>Wähle einen Ordner</b> – zum Beispiel ein Projekt, deine Fotos oder einen Videoordner. Quonda liest nur Namen, Größen und Dateiarten; keine Datei wird geöffnet oder verändert, und nichts verlässt deinen Rechner.",
            "Erst fliegen Dir Deine Bilder entgegen, dann steht die Welt: Der Ordner ist die große Insel in der Mitte, <b>Unterordner</b> sind Inseln auf der Spirale. Auf jeder Insel stehen <b>Kuppeln</b> für ihre Dateien — 🖼 Bilder als Mosaik, 🎬 Videos, 🎵 Klänge, 📄 Dokumente. Je mehr drin ist, desto größer die Kuppel.",
            "<b>Ziehen</b> dreht, das <b>Mausrad</b> zoomt. Der <b>Diderodazuviz</b> ahnt, auf welche Kuppel Du zielst. Ein <b>Klick</b> zeigt den Steckbrief: ansehen, abspielen, anhören, im Dateimanager zeigen, hineingehen oder Quonda fragen. Als <b>Ruzevozodezira</b> oder <b>Zora</b> fliegst Du selbst hindurch, und <b>Ziru</b> sucht für Dich.",
        ],
    },
    {
        id: "omni",
        symbol: "🦄",
        titel: "Ziru-Hof (3D, Beta)",
        dauer: "ohne Ende",
        rekordKey: null,
        kurz: "Ziru, die eierlegende Wollmilchsau mit Regenbogenflügeln, ist Quondas erster 3D-Avatar. Der Hof ist eine Spielinsel: Leuchtturm, Raketenrampe und Gamer-Hütte führen zu den anderen Spielen.",
        regeln: [
            "<b>Klick auf die Welt:</b> Ziru läuft hin. <b>W A S D</b> oder die Pfeiltasten steuern sie von Hand, <b>Umschalt</b> sprintet. <b>Leertaste</b> hebt ab und steigt, <b>C</b> sinkt, <b>F</b> schaltet Fliegen um – ganz hoch geht es bis über den Berg.",
            "<b>Ziehen</b> dreht die Ansicht, <b>Q und E</b> auch, das <b>Mausrad</b> zoomt – ganz weit hinaus liegen neben dem Hof die Nachbarinseln <b>Mein Avatar</b>, <b>Aktionen</b> und <b>Navigation</b>. Fliege über den Tellerrand und sieh dem Fluss beim Hinabstürzen zu.",
            "<b>Klick auf einen Ort</b> wechselt das Spiel: der <b>Leuchtturm</b> auf dem Berg zur Derezedarode-Rudovov, die Tür an seinem Fuß zum <b>Labor des Ruzevozodeziras</b> (VUZOV! AZODO!), die <b>Raketenrampe</b> mit dem Wurmloch zum Radeveze-Rezu, die <b>Gamer-Hütte</b> zu Dud apportiert. Ein Klick auf eine Nachbarinsel öffnet das Fenster dazu.",
            "<b>R</b> (oder der Knopf unten rechts) wechselt die Rolle: Du kannst auch den <b>Ruzevozodezira</b> steuern – mit <b>V</b> tanzt er, mit <b>B</b> stimmt er zu. Nach VUZOV! AZODO! kommst du mit „Nach draußen“ als Zidevevo aus der Tür des Labors.",
            "Das ist die Beta der Beta: ein erster Blick auf Quondas 3D-Welt. Quonda lebt sein Leben vor der Scheune, Dud läuft, tanzt, schläft und fliegt mit Ziru mit.",
        ],
        welt: true,
    },
];

export const EINTRAEGE: Eintrag[] = ZEILEN.map((z) => ({ ...z, rekord: () => rekordLesen(z.rekordKey) }));

export const eintrag = (id: string | null | undefined): Eintrag | undefined => EINTRAEGE.find((e) => e.id === id);

/** Gives an entry its engine; a game's own module calls this once. */
export function erzeugerEintragen(id: string, erzeuge: Erzeuger): void {
    const e = eintrag(id);
    if (e) e.erzeuge = erzeuge;
}

/** Gives an entry its own frame along with its engine. */
export function rahmenEintragen(id: string, erzeuge: Erzeuger, rahmen: ComponentType<SpielRahmenProps>): void {
    const e = eintrag(id);
    if (!e) return;
    e.erzeuge = erzeuge;
    e.rahmen = rahmen;
}

/** The entries the list shows: those whose engine exists. */
export const spielbar = (): Eintrag[] => EINTRAEGE.filter((e) => e.erzeuge !== undefined);

/** The small games offered while a generation runs. */
export const MINI_SPIELE = ["wurmloch", "apportiert", "passage"] as const;
