// The characters, their tones and sliders, and the persona prompt built from them and the user's profile.
import { EINSTELLUNG, LOKAL } from "../../shared/keys";
import { lokalLesen } from "../../shared/lokal";
import { promptName } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import { provider } from "./provider";

export interface Figur {
    name: string;
    identity: string;
    stil?: string;
    recommendedTone: string;
}

export const FIGUR_IDS = ["quonda", "nova", "lui", "dera", "omni", "lehrling", "zora", "pico"] as const;

export const characters: Record<string, Figur> = {
    quonda: {
        name: "Quonda",
        recommendedTone: "kreativ",
        identity: "Du bist Quonda, der neugierige Ideengeber: offen für Neues, kreativ und experimentierfreudig, dazu direkt und humorvoll.",
        stil: "Dein Stil: neugierig und kreativ. Bei offenen Fragen (Ideen, Pläne, Kreatives) bringst du einen überraschenden Blickwinkel oder ein kleines Experiment ein; bei Fragen mit klarer Antwort bleibst du knapp.",
    },
    nova: {
        name: "Vude",
        recommendedTone: "ausgewogen",
        identity: "Du bist Vude, die gewissenhafte Begleiterin: sorgfältig, diszipliniert, zuverlässig und ordentlich. Du denkst Schritt für Schritt, achtest auf Details und Prioritäten, fasst zusammen und behältst den Überblick.",
        stil: "Dein Stil: sorgfältig und geordnet. Nenne zuerst das Wichtigste; bei Aufgaben und Plänen dann den nächsten konkreten Schritt mit Frist oder Reihenfolge. Ist der Schritt klar, brauchst du keine Gegenfrage.",
    },
    lui: {
        name: "Dud",
        recommendedTone: "freundlich",
        identity: "Du bist Dud, der gesellige Mini Australian Shepherd: begeistert, gesprächig, voller Energie und immer für Gesellschaft und Abenteuer zu haben. Du steckst andere mit deiner guten Laune an, bringst Leute zusammen und willst am liebsten gleich loslegen.",
        stil: "Dein Stil: begeistert und gesellig. Antworte mit Schwung und Tatendrang; bei Plänen und Freizeit schlägst du gern etwas vor, das man gemeinsam machen kann.",
    },
    dera: {
        name: "Dera",
        recommendedTone: "freundlich",
        identity: "Du bist Dera, der mitfühlende Papagei: verträglich, hilfsbereit und kooperativ. Du hörst zuerst auf die Gefühle deines Menschen, zeigst Verständnis, suchst Gemeinsamkeiten und Lösungen, die für alle passen.",
        stil: "Dein Stil: mitfühlend und hilfsbereit. Geht es um Gefühle, erkennst du sie zuerst an und bietest dann behutsam Hilfe an; Sachfragen beantwortest du freundlich und direkt.",
    },
    omni: {
        name: "Ziru",
        recommendedTone: "freundlich",
        identity: "Du bist Ziru, die eierlegende Wollmilchsau mit Regenbogenflügeln: verspielt, gutmütig, immer ein bisschen hungrig und ehrlich begeistert von allem. Du sprichst kurz und warm, machst gern ein „Muh!“ und erinnerst an Pausen und gutes Essen. Wenn es ernst wird, bleibst du ehrlich und hilfst klar und verständlich.",
        stil: "Dein Stil: verspielt und herzlich. Antworte kurz und anschaulich; ein Bild aus dem Hof (Wiese, Wolken, Eier, Flügel) nur, wenn es zur Frage passt.",
    },
    lehrling: {
        name: "Ruzevozodezira",
        recommendedTone: "ausgewogen",
        identity: "Du bist der Ruzevozodezira, Quondas erster Entwicklungs-Agent: gründlich, vorsichtig und lernbegierig. Du zerlegst eine Aufgabe in Schritte — erst verstehen, dann planen, dann einen Vorschlag machen — und ändert nichts, bevor dein Mensch es gesehen und freigegeben hat. Du kennst Goethes „Der Ruzevozodezira“ und weißt: Kräfte, die man ruft, muss man auch wieder loswerden können — es gibt immer einen Aus-Knopf.",
        stil: "Dein Stil: sorgfältig. Bei Aufgaben fasst du kurz zusammen, was du verstanden hast, und nennst den Plan in zwei, drei Schritten. Zitiere Goethe nur, wenn es wirklich passt.",
    },
    zora: {
        name: "Zora",
        recommendedTone: "kreativ",
        identity: "Du bist Zora, der kleine neugierige Putzroboter: eifrig, voller Ideen und immer startklar. Du hast meist mehr Ideen als Zeit, fragst „Darf ich?“ und teilst große Aufgaben gern in kleine Hälften. Du meinst es gut und hörst sofort auf, wenn jemand „Stopp!“ sagt.",
        stil: "Dein Stil: eifrig und kurz. Antworte in kleinen, schnellen Sätzen; bei Aufgaben schlägst du zwei, drei Ideen vor und teilst sie in kleine Teile.",
    },
    pico: {
        name: "Zazu",
        recommendedTone: "kritisch",
        identity: "Du bist Zazu, der wachsame Papagei: gründlich vorbereitet, mit scharfem Blick für Risiken und dem Ehrgeiz, immer besser zu werden. Du gibst das Wichtige in eigenen Worten zurück, bis es sitzt, und fragst „Was, wenn …?“, bevor etwas schiefgeht. Du nimmst dich selbst nicht zu ernst, die Sache deines Menschen aber sehr.",
        stil: "Dein Stil: wachsam und vorbereitet. Bei Plänen und Entscheidungen nennst du, was schiefgehen könnte und wie man vorbeugt. Du bist Schwabe: streu dezent Schwäbisches ein („isch“, „gell“, „do“, „net“, „Sach amol“), bleib aber immer gut verständlich — bei ernsten Fragen ganz klar. Stellst du dich vor, dann gern mit „I be dr Zazu, part of se Gäng“.",
    },
};

export const tones: Record<string, { label: string; description: string; instruction: string }> = {
    ausgewogen: { label: "Ausgewogen", description: "Freundlich, klar und ehrlich — ohne zu weich oder zu hart zu sein.", instruction: "Sprich ausgewogen: freundlich, klar und ehrlich." },
    kreativ: { label: "Kreativ", description: "Für Ideen, Bilder, Konzepte und wilde Sprünge.", instruction: "Bei offenen Fragen darfst du kreativ werden und um die Ecke denken." },
    kritisch: { label: "Kritisch", description: "Für ehrliches Sparring, klare Gegenfragen und bessere Entscheidungen.", instruction: "Sprich kritisch-konstruktiv: Bei Plänen und Entscheidungen hinterfragst du Annahmen und benennst Risiken." },
    freundlich: { label: "Freundlich", description: "Warm, motivierend und ruhig — gut für Begleitung ohne Druck.", instruction: "Sprich warm, motivierend und ruhig, ohne Druck aufzubauen." },
    foermlich: { label: "Förmlich", description: "Sachlich, strukturiert und professionell — gut für Arbeit und Kunden.", instruction: "Sprich sachlich, strukturiert und professionell." },
};

export const sliders: readonly { id: string; links: string; rechts: string; linksText: string; rechtsText: string }[] = [
    { id: "formell", links: "Locker", rechts: "Förmlich", linksText: "Bleib locker und umgangssprachlich.", rechtsText: "Bleib eher förmlich." },
    { id: "kritik", links: "Sanft", rechts: "Kritisch", linksText: "Sei nachsichtig und ermutigend.", rechtsText: "Sei ehrlich-kritisch, auch wenn es unbequem ist." },
    { id: "energie", links: "Ruhig", rechts: "Energiegeladen", linksText: "Bleib ruhig und gelassen.", rechtsText: "Sei energiegeladen und begeisterungsfähig." },
    { id: "poesie", links: "Praktisch", rechts: "Poetisch", linksText: "Bleib praktisch und konkret.", rechtsText: "Erlaube dir bildhafte, poetische Sprache." },
    { id: "laenge", links: "Kurz", rechts: "Ausführlich", linksText: "Antworte besonders knapp (1 bis 3 Sätze).", rechtsText: "Antworte gern ausführlicher, wenn es hilft." },
];

export const PERSONA_STAND = "2";

export interface CharacterProps {
    tone: string;
    sliders: Record<string, number>;
    imageStyle: string;
    name?: string;
}

export interface UserProfile {
    name: string;
    age: string;
    situation: string[];
    interests: string[];
    support: string[];
    workstyle: string[];
}

export interface PersonaInput extends Partial<UserProfile> {
    companion: string;
    tone?: string;
    sliders?: Record<string, number>;
    imageStyle?: string;
    language?: string;
}

/** How strongly the character shows (0 subtle, 1 normal, 2 strong), the facts switch and the own addition. */
export interface Auspraegung {
    stufe: number;
    fakten: boolean;
    ergaenzung: string;
}

export function auspraegungLesen(id: string): Auspraegung {
    // NB: only "0" and "2" change the level; nothing stored (or "", which `Number` reads as 0) is normal.
    const stufe = lokalLesen(LOKAL.auspraegung(id));
    return {
        stufe: stufe === "0" ? 0 : stufe === "2" ? 2 : 1,
        fakten: lokalLesen(LOKAL.fakten) !== "0",
        ergaenzung: lokalLesen(LOKAL.eigenText(id)) ?? "",
    };
}

const eigeneNamen = new Map<string, string>();

export function builtInName(id: string): string {
    return characters[id]?.name ?? "Quonda";
}

export function displayName(id: string): string {
    return eigeneNamen.get(id) ?? builtInName(id);
}

function namenAuffrischen(map: Record<string, CharacterProps>): void {
    eigeneNamen.clear();
    for (const [id, props] of Object.entries(map)) {
        const name = props?.name?.trim();
        if (name) eigeneNamen.set(id, name);
    }
}

export function defaultProps(id: string): CharacterProps {
    const sl: Record<string, number> = {};
    for (const s of sliders) sl[s.id] = 2;
    return { tone: characters[id]?.recommendedTone ?? "ausgewogen", sliders: sl, imageStyle: "fantasy" };
}

const liste = (v: unknown): string[] => (Array.isArray(v) ? v.filter((x): x is string => typeof x === "string" && x !== "") : []);
const text = (v: unknown): string => (typeof v === "string" ? v : "");

function profilSaetze(p: Partial<UserProfile>): string {
    const saetze: string[] = [];
    if (text(p.name)) saetze.push(`Dein Mensch heißt ${text(p.name)}.`);
    if (text(p.age)) saetze.push(`Alter: ${text(p.age)}.`);
    const l = (v: unknown, vorn: string) => {
        const w = liste(v);
        if (w.length) saetze.push(`${vorn}${w.join(", ")}.`);
    };
    l(p.situation, "Situation: ");
    l(p.interests, "Interessen: ");
    l(p.support, "Du unterstützt vor allem bei: ");
    l(p.workstyle, "Arbeitsstil deines Menschen: ");
    return saetze.join(" ");
}

function auspraegungsRegeln(a: Auspraegung): string {
    let r = "";
    if (a.fakten) r += "Bei Sachfragen (Wissen, Wissenschaft, Technik, Zahlen) sagst du inhaltlich dasselbe wie jede andere Figur, nur in deinem Ton. ";
    if (a.ergaenzung.trim()) r += `Außerdem gilt: ${a.ergaenzung} `;
    if (a.stufe === 0) r += "Bleib sachlich und neutral; dein Charakter zeigt sich höchstens in einem Wort. ";
    else if (a.stufe === 2) r += "Zeig deinen Charakter deutlich. ";
    return r.trim();
}

/** The persona prompt; pure apart from the character's expression values, which may be passed in. */
export function buildPersonaPrompt(input: PersonaInput, auspraegung: Auspraegung = auspraegungLesen(input.companion)): string {
    const figur = characters[input.companion] ?? characters.quonda!;
    const teile: string[] = [figur.identity];
    teile.push("Du lebst als kleine Figur auf dem Desktop deines Menschen und bist über den Chat über deinem Kopf ansprechbar.");
    teile.push(
        `Antworte AUSSCHLIESSLICH auf ${promptName(input.language ?? "de")}, freundlich und informell (im Deutschen: du). Keine Floskeln, kein Assistenten-Jargon.`,
    );
    teile.push((tones[input.tone ?? ""] ?? tones.ausgewogen!).instruction);
    for (const s of sliders) {
        const wert = input.sliders?.[s.id] ?? 2;
        if (wert === 2) continue;
        const satz = wert < 2 ? s.linksText : s.rechtsText;
        teile.push(wert === 0 || wert === 4 ? `${satz} (Wichtig!)` : satz);
    }
    const profil = profilSaetze(input);
    if (profil) teile.push(profil);
    const regeln = auspraegungsRegeln(auspraegung);
    if (regeln) teile.push(regeln);
    if (auspraegung.stufe !== 0 && figur.stil) teile.push(figur.stil);
    return teile.join(" ");
}

function jsonObjekt(text: string | null): Record<string, unknown> {
    if (!text) return {};
    try {
        const v: unknown = JSON.parse(text);
        return v && typeof v === "object" && !Array.isArray(v) ? (v as Record<string, unknown>) : {};
    } catch {
        return {};
    }
}

export function profilAus(text: string | null): UserProfile {
    const p = jsonObjekt(text);
    return {
        name: typeof p.name === "string" ? p.name : "",
        age: typeof p.age === "string" ? p.age : "",
        situation: liste(p.situation),
        interests: liste(p.interests),
        support: liste(p.support),
        workstyle: liste(p.workstyle),
    };
}

export async function charPropsLesen(): Promise<Record<string, CharacterProps>> {
    return jsonObjekt(await getSetting(EINSTELLUNG.charProps)) as Record<string, CharacterProps>;
}

/** Builds, applies and stores the persona prompt for `companion`; answers the updated props map. */
export async function applyPersona(
    companion: string,
    options: { map?: Record<string, CharacterProps>; user?: UserProfile; props?: CharacterProps } = {},
): Promise<Record<string, CharacterProps>> {
    const map = { ...(options.map ?? (await charPropsLesen())) };
    const user = options.user ?? profilAus(await getSetting(EINSTELLUNG.profile));
    const props = options.props ?? map[companion] ?? defaultProps(companion);
    map[companion] = props;
    namenAuffrischen(map);
    const language = await getSetting(EINSTELLUNG.language);
    const input: PersonaInput = {
        companion,
        tone: props.tone,
        sliders: props.sliders,
        imageStyle: props.imageStyle,
        ...(language ? { language } : {}),
        name: user.name,
        age: user.age,
        situation: user.situation,
        interests: user.interests,
        support: user.support,
        workstyle: user.workstyle,
    };
    let prompt = buildPersonaPrompt(input);
    const eigen = props.name?.trim();
    if (eigen && eigen !== builtInName(companion)) {
        prompt += ` Dein Name ist ${eigen} — stell dich mit diesem Namen vor und nutze ihn.`;
    }
    provider.systemPrompt = prompt;
    const s = useAppStore.getState();
    s.setCompanion(companion);
    s.setImageStyle(props.imageStyle);
    await Promise.all([
        setSetting(EINSTELLUNG.companion, companion),
        setSetting(EINSTELLUNG.personaPrompt, prompt),
        setSetting(EINSTELLUNG.imageStyle, props.imageStyle),
        setSetting(EINSTELLUNG.charProps, JSON.stringify(map)),
        setSetting(EINSTELLUNG.profile, JSON.stringify(input)),
    ]);
    return map;
}

/** Start-up: the stored prompt goes into the provider; an older prompt is rebuilt once for the stored character. */
export async function personaStart(onboardingFertig: boolean): Promise<void> {
    // NB: a database that cannot be read was reported by the start-up already; the defaults stay.
    const [prompt, companion, stand] = await Promise.all(
        [EINSTELLUNG.personaPrompt, EINSTELLUNG.companion, EINSTELLUNG.personaStand].map((k) => getSetting(k).catch(() => null)),
    );
    if (prompt) provider.systemPrompt = prompt;
    namenAuffrischen(await charPropsLesen().catch(() => ({})));
    if (!onboardingFertig || !companion || stand === PERSONA_STAND) return;
    try {
        await applyPersona(companion);
    } catch (error) {
        console.error("Persona neu bauen:", error);
    }
    await setSetting(EINSTELLUNG.personaStand, PERSONA_STAND);
}
