// The symbols' ids and the word stems that call them up, in German and English. A word names the symbol
// of the longest stem it begins with.

export const STAEMME: Readonly<Record<string, readonly string[]>> = {
    herz: ["herz", "lieb", "verlieb", "liebe", "love", "heart", "umarm", "kuss", "küss"],
    smiley: ["smiley", "lächel", "lachen", "grins", "fröhlich", "glücklich", "happy", "smile", "freude", "freu"],
    haus: ["haus", "häus", "zuhause", "daheim", "wohnung", "house", "home"],
    sonne: ["sonne", "sonnig", "sommer", "sun", "sunny", "summer"],
    mond: ["mond", "moon", "nacht", "night"],
    stern: ["stern", "star", "sternschnuppe", "galaxie", "galaxy", "weltall", "universum"],
    baum: ["baum", "bäum", "wald", "wälder", "tree", "forest"],
    blume: ["blume", "blüte", "blüh", "rose", "tulpe", "flower", "bloom", "frühling", "spring"],
    wolke: ["wolke", "wolkig", "bewölkt", "cloud"],
    regen: ["regen", "regnet", "rain", "schauer"],
    schnee: ["schnee", "schneit", "snow", "winter", "schneemann", "frost"],
    berg: ["berg", "gebirge", "gipfel", "alpen", "mountain", "wander", "hike", "hiking"],
    welle: ["welle", "meer", "ozean", "see", "strand", "wave", "ocean", "sea", "beach", "surf"],
    boot: ["boot", "boat", "schiff", "ship", "segel", "sail", "kapitän"],
    auto: ["auto", "wagen", "car", "fahren", "drive", "verkehr"],
    flugzeug: ["flugzeug", "flieger", "plane", "airplane", "flughafen", "airport", "reise", "travel", "urlaub"],
    katze: ["katze", "kater", "kätzchen", "miau", "cat", "kitten"],
    hund: ["hund", "wuff", "gassi", "bell", "welpe", "dog", "schäfer", "lui"],
    vogel: ["vogel", "vögel", "papagei", "bird", "zwitscher", "singvogel", "feder", "pico", "dera"],
    fisch: ["fisch", "fish", "aquarium", "angeln", "angler"],
    buch: ["buch", "bücher", "lesen", "lies", "book", "read", "roman", "geschichte", "story"],
    schluessel: ["schlüssel", "schluessel", "key", "aufschließ", "passwort", "password"],
    idee: ["idee", "idea", "einfall", "glühbirne", "lampe", "licht", "erfind"],
    tasse: ["tasse", "kaffee", "coffee", "tee", "tea", "cup", "becher"],
    note: ["note", "musik", "music", "lied", "song", "melodie", "melody", "sing"],
    auge: ["auge", "augen", "eye", "sehen", "schau", "blick", "look"],
    uhr: ["uhr", "zeit", "time", "clock", "stunde", "minute", "pünktlich", "spät", "termin"],
    erde: ["erde", "welt", "planet", "globus", "earth", "world", "land"],
    feuer: ["feuer", "flamme", "brenn", "fire", "flame", "heiß", "lagerfeuer"],
    rakete: ["rakete", "rocket", "start", "launch", "weltraum", "space", "astronaut"],
    geschenk: ["geschenk", "gift", "present", "geburtstag", "birthday", "überrasch", "surprise"],
    telefon: ["telefon", "handy", "anruf", "anrufen", "phone", "call", "smartphone"],
    laptop: ["laptop", "computer", "rechner", "programm", "code", "software", "internet"],
    schmetterling: ["schmetterling", "butterfly", "falter", "raupe"],
    krone: ["krone", "könig", "königin", "prinz", "prinzessin", "crown", "king", "queen"],
    apfel: ["apfel", "äpfel", "apple", "obst", "fruit", "gesund"],
    ball: ["ball", "fußball", "football", "soccer", "sport", "spiel", "game", "tor"],
    blitz: ["blitz", "gewitter", "donner", "lightning", "thunder", "energie", "energy", "strom"],
    pilz: ["pilz", "pilze", "mushroom", "fliegenpilz"],
    fahrrad: ["fahrrad", "rad", "radeln", "bike", "bicycle", "velo"],
    ballon: ["ballon", "luftballon", "balloon", "party", "feier"],
    kerze: ["kerze", "candle", "advent", "kerzenlicht"],
    brille: ["brille", "glasses", "sehhilfe"],
    kamera: ["kamera", "camera", "foto", "photo", "fotograf", "bild", "picture"],
    pizza: ["pizza", "italien", "essen", "food", "hunger", "hungrig"],
    eis: ["eis", "eiscreme", "ice", "icecream", "gelato"],
    kuchen: ["kuchen", "torte", "cake", "backen", "bake", "dessert"],
    regenbogen: ["regenbogen", "rainbow", "bunt", "farbe", "colour", "color"],
    zahnrad: ["zahnrad", "einstell", "settings", "gear", "technik", "maschine", "reparier", "werkzeug"],
    pfeil: ["pfeil", "arrow", "richtung", "direction", "ziel", "vorwärts"],
    haken: ["haken", "erledigt", "fertig", "done", "check", "geschafft", "richtig", "korrekt"],
    frage: ["frage", "fragen", "question", "warum", "wieso", "weshalb", "rätsel", "why"],
    kleeblatt: ["kleeblatt", "klee", "glück", "luck", "lucky", "clover"],
    wuerfel: ["würfel", "wuerfel", "dice", "zufall", "random", "brettspiel"],
    pfote: ["pfote", "paw", "tier", "animal", "haustier", "pet", "spur"],
    lupe: ["lupe", "suche", "such", "search", "find", "entdeck", "untersuch", "detektiv"],
    glocke: ["glocke", "klingel", "bell", "erinner", "reminder", "wecker", "alarm"],
    mikrofon: ["mikrofon", "mikro", "microphone", "podcast", "sprech", "rede", "karaoke"],
    zelt: ["zelt", "camping", "zelten", "tent", "ausflug"],
    kopfhoerer: ["kopfhörer", "kopfhoerer", "headphones", "headphone", "hören", "hör", "listen"],
    tropfen: ["tropfen", "wasser", "water", "drop", "trinken", "durst", "nass"],
    sprechblase: ["sprechblase", "chat", "nachricht", "message", "unterhalt", "gespräch", "sagen", "erzähl"],
    daumen: ["daumen", "thumb", "super", "toll", "klasse", "prima", "gut", "great", "okay", "ok"],
    hand: ["hand", "hände", "winken", "wink", "hallo", "grüß", "begrüß", "willkommen", "tschüss", "hilfe", "helfen", "hilf", "unterstütz", "zusammen", "gemeinsam", "team", "freund"],
};

export const SYMBOL_IDS: readonly string[] = Object.keys(STAEMME);

const ALLE: readonly { stamm: string; id: string }[] = Object.entries(STAEMME)
    .flatMap(([id, staemme]) => staemme.map((stamm) => ({ stamm, id })))
    .sort((a, b) => b.stamm.length - a.stamm.length);

/** The symbol a word names: the one of the longest stem the word begins with, or null. */
export function symbolFuerWort(wort: string): string | null {
    const w = wort.toLowerCase();
    return ALLE.find((s) => w.startsWith(s.stamm))?.id ?? null;
}

/** Symbols named by the words of a text, in order, without direct repeats. */
export function symboleImText(text: string): string[] {
    const liste: string[] = [];
    for (const [wort] of text.matchAll(/\p{L}+/gu)) {
        const id = symbolFuerWort(wort);
        if (id && liste.at(-1) !== id) liste.push(id);
    }
    return liste;
}
