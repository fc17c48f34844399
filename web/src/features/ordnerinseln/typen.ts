// The folder map's records as `ordner_inseln` answers them.

export type DateiArt = "bild" | "video" | "audio" | "text" | "tabelle" | "praesentation" | "code" | "archiv" | "programm" | "sonst";

export interface Probe {
    name: string;
    bytes: number;
}

export interface Datei {
    name: string;
    pfad: string;
    art: string;
    bytes: number;
    geaendert: number;
}

export interface OrdnerInsel {
    name: string;
    pfad: string;
    dateien: number;
    ordner: number;
    bytes: number;
    /** Kind word → count over the whole subtree. */
    typen: Record<string, number>;
    neueste: number;
    proben: Probe[];
    /** Kind word → count of the folder's own files. */
    direkt: Record<string, number>;
    bilder: string[];
    videos: string[];
    liste: Datei[];
    kinder: OrdnerInsel[];
    weitere: number;
}

export interface OrdnerBaum {
    wurzel: OrdnerInsel;
    unvollstaendig: boolean;
    inseln: number;
    millis: number;
}

/** What is selected in the world: nothing, an island, or a dome on an island. */
export type Wahl = null | { art: "ordner"; insel: OrdnerInsel } | { art: "dateien"; typ: string; anzahl: number; ordner: OrdnerInsel };
