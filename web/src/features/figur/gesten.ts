// Gestures from the user's words: which poses a message calls for, and the player that shows them one
// after the other as the figure's action pose.
import { protokoll } from "../../shared/protokoll/protokoll";
import { useAppStore } from "../../store/appStore";
import { motion, motion3d, spielMs } from "./bewegungen";

export interface Geste {
    pose: string;
    ms: number;
}

interface Regel {
    posen: readonly string[];
    woerter: readonly string[];
    nurFuer?: string;
}

// "…" after a word lets any further letters follow; "h+" and "m+" stand for any number of them.
const REGELN: readonly Regel[] = [
    { posen: ["winkt"], woerter: ["wink…", "hallo", "hallöchen", "servus", "moin", "tschüss", "tschau", "ciao", "bye", "huhu", "hey"] },
    { posen: ["tanzen", "tanzt"], woerter: ["tanz…", "tänz…", "party", "parties", "disco", "musik", "music", "feier…", "fete", "rave", "ballett", "pirouette"] },
    { posen: ["tanzen"], nurFuer: "lui", woerter: ["freu…", "juhu", "hurra", "yeah", "jippie", "yippie", "super", "toll", "klasse", "genial", "bravo"] },
    { posen: ["zeigt"], woerter: ["zeig…", "hilf", "hilfe", "helfen", "hilfst", "guck mal", "schau mal"] },
    { posen: ["idee"], woerter: ["idee…", "vorschlag", "vorschläg…", "einfall", "einfälle", "aha", "brainstorm…", "was wäre wenn", "erfind…"] },
    { posen: ["ja"], woerter: ["ja", "jawohl", "genau", "stimmt", "klar", "natürlich", "gerne", "gern", "einverstanden", "selbstverständlich"] },
    { posen: ["nein"], woerter: ["nein", "nee", "nö", "falsch", "leider nicht", "auf keinen fall", "niemals"] },
    { posen: ["lachen"], woerter: ["haha…", "hehe", "lach…", "lol", "lustig", "witzig", "komisch", "kicher…"] },
    { posen: ["staunen"], woerter: ["wow", "krass", "unglaublich", "erstaunlich", "wahnsinn", "hammer", "faszin…", "beeindruck…", "oha", "ooh+"] },
    { posen: ["mitgefuehl"], woerter: ["traurig…", "schade", "leid", "mitgefühl", "trost", "tröst…", "sorge…", "schlimm", "bedaur…", "vermiss…", "einsam", "weinen", "tränen"] },
    { posen: ["achtung"], woerter: ["achtung", "vorsicht", "gefahr…", "riskant", "risiko", "warnung", "warn…", "aufpass…", "pass auf", "stopp"] },
    { posen: ["laeuft"], woerter: ["lauf…", "läuf…", "renn…", "jogg…", "spazier…"] },
    { posen: ["fliegen"], woerter: ["flieg…", "flug"] },
    { posen: ["atmen"], woerter: ["atme", "atmen", "atmet", "atmung", "durchatm…", "gestresst", "stress", "entspann…", "yoga", "meditier…"] },
    { posen: ["wasserzauber"], woerter: ["prost", "cheers", "zum wohl", "wasser", "anstoß…", "anstoss…"] },
    { posen: ["trinken", "wasserzauber"], woerter: ["trink…", "durst…", "kaffee", "tee"] },
    { posen: ["zappeln"], woerter: ["zappel…", "kitzel…", "kitzl…"] },
    { posen: ["denkt"], woerter: ["denk…", "überleg…", "grübel…", "hmm+"] },
    { posen: ["singt-mikrofon1"], woerter: ["singen", "sing", "singt", "singst", "sang", "gesungen", "lied", "lieder", "song", "songs", "karaoke"] },
    { posen: ["vitruvian"], woerter: ["streck dich", "strecken", "dehnen", "vitruv…", "meisterpose"] },
    { posen: ["schlafen"], woerter: ["schlaf…", "schläf…", "müde", "bett", "traum…", "träum…", "gute nacht", "nickerchen", "gähn…", "pennen"] },
    { posen: ["zeichnet"], woerter: ["zeichne", "zeichnen", "zeichnest", "malen", "male", "malst", "pinsel"] },
    { posen: ["video"], woerter: ["filmen", "filmst", "film", "video", "videos"] },
];

function wortMuster(w: string): string {
    const teile = w.split(" ").map((t) => {
        const offen = t.endsWith("…");
        const kern = offen ? t.slice(0, -1) : t;
        const wiederholt = kern.endsWith("+");
        const text = (wiederholt ? kern.slice(0, -1) : kern).replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
        return text + (wiederholt ? "+" : "") + (offen ? "\\p{L}*" : "");
    });
    return `(?<!\\p{L})${teile.join("\\s+")}(?!\\p{L})`;
}

const MUSTER = REGELN.map((r) => new RegExp(r.woerter.map(wortMuster).join("|"), "giu"));

/** Poses that every figure without pictures of its own can show (as pose pictures). */
const POSEN_IMMER = ["winkt", "tanzt", "zeigt", "laeuft", "denkt", "schlafen", "vitruvian", "zeichnet", "video", "singt-mikrofon1"];

/**
 * Whether the figure can show a pose: a frame or 3D motion of that name; for a user-made figure (its
 * pose list given) a pose among its pictures, for the others one of the poses drawn for every figure.
 */
export function kannZeigen(figur: string, pose: string, eigenePosen?: readonly string[] | null): boolean {
    if (motion(figur, pose) || motion3d(figur, pose) !== null) return true;
    if (eigenePosen) return eigenePosen.includes(pose);
    return POSEN_IMMER.includes(pose);
}

export const MAX_GESTEN = 6;
export const MAX_VERLAENGERT_MS = 9000;

function dauer(figur: string, pose: string): { ms: number; schleife: boolean } {
    if (pose === "schlafen") return { ms: 5000, schleife: false };
    if (pose === "tanzen") return { ms: 4500, schleife: true };
    const m3 = motion3d(figur, pose);
    if (typeof m3 === "number") return { ms: m3 * 1000 + 200, schleife: false };
    const b = motion(figur, pose);
    if (b && !b.schleife) return { ms: spielMs(b) * (b.durchlaeufe ?? 1), schleife: false };
    return { ms: 2800, schleife: true };
}

export function gesturesFromText(figur: string, text: string, eigenePosen?: readonly string[] | null): Geste[] {
    const treffer: { pos: number; pose: string }[] = [];
    REGELN.forEach((r, i) => {
        if (r.nurFuer && r.nurFuer !== figur) return;
        const pose = r.posen.find((p) => kannZeigen(figur, p, eigenePosen));
        if (!pose) return;
        for (const m of text.matchAll(MUSTER[i]!)) treffer.push({ pos: m.index, pose });
    });
    treffer.sort((a, b) => a.pos - b.pos);

    const gesten: Geste[] = [];
    for (const t of treffer) {
        const d = dauer(figur, t.pose);
        const letzte = gesten.at(-1);
        if (letzte && letzte.pose === t.pose && d.schleife) {
            letzte.ms = Math.min(MAX_VERLAENGERT_MS, letzte.ms + d.ms);
            continue;
        }
        if (gesten.length === MAX_GESTEN) break;
        gesten.push({ pose: t.pose, ms: d.ms });
    }
    return gesten;
}

let laufende: ReturnType<typeof setTimeout> | null = null;
let laufSetter: ((pose: string | null) => void) | null = null;

const speicherSetter = (pose: string | null) => useAppStore.getState().setActionPose(pose);

/** True while a gesture list is being played. */
export const gestenLaufen = () => laufende !== null;

export function stopGestures(): void {
    if (laufende !== null) clearTimeout(laufende);
    laufende = null;
    const s = laufSetter ?? speicherSetter;
    laufSetter = null;
    s(null);
}

export function playGestures(liste: readonly Geste[], setter: (pose: string | null) => void = speicherSetter): void {
    if (laufende !== null) clearTimeout(laufende);
    laufende = null;
    if (liste.length === 0) return;
    laufSetter = setter;
    const schritt = (i: number) => {
        const g = liste[i];
        if (!g) {
            laufende = null;
            laufSetter = null;
            setter(null);
            return;
        }
        setter(g.pose);
        laufende = setTimeout(() => schritt(i + 1), g.ms);
    };
    schritt(0);
}

/** The chat's gesture step: the current figure acts out the words of a message the user sends. */
export function gestenAusNachricht(text: string): void {
    const figur = useAppStore.getState().companion;
    const liste = gesturesFromText(figur, text);
    if (liste.length === 0) return;
    protokoll("geste", `${figur} zeigt: ${liste.map((g) => g.pose).join(" → ")}`);
    playGestures(liste);
}
