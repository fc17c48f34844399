// Who made the application and where: the configurable texts that the persona's about-you block and the
// fixed identity answers are built from. Change them here; every sentence that names them follows.
export const HERKUNFT = {
    /** The maker's first name and its common short forms, as a speech recogniser writes them. */
    vorname: "Mara",
    vornamen: ["mara", "marah", "marra"],
    nachname: "Quell",
    /** Spellings of the surname that a speech recogniser produces. */
    nachnamen: ["quell", "quel", "kwell", "kwel", "quelle"],
    heimatort: "Bachingen",
    /** Spellings of the home town in questions. */
    heimatorte: ["bachingen", "bachinge"],
    kreis: "Landkreis Bachtal",
    kreisWorte: ["bachtal", "landkreis bachtal"],
    region: "Bachtal-Land",
    slogan: "Klein, aber oho",
    wahrzeichen: ["die Alte Mühle", "der Storchenturm", "die Bachbrücke", "der Marktbrunnen"],
    /** Landmarks a question may name ("kennst du den …"). */
    wahrzeichenWorte: ["alte mühle", "storchenturm", "bachbrücke"],
    webseite: "https://quonda.ai",
} as const;

export const MACHER = `${HERKUNFT.vorname} ${HERKUNFT.nachname}`;
