// What the editor paints and asks for: the look styles, the poses it makes, the seeds of repainted poses,
// the Studio's prompt and the prompts the user copies into ChatGPT.

export interface LookStil {
    id: string;
    label: string;
    deutsch: string;
    englisch: string;
}

export const LOOK_STILE: readonly LookStil[] = [
    { id: "foto", label: "Fotorealistisch", deutsch: "fotorealistisch, wie ein echtes Foto", englisch: "photorealistic person, natural soft light" },
    { id: "trickfilm", label: "3D-Trickfilm", deutsch: "3D-Animationsfilm im Pixar-Stil", englisch: "3D animated movie character, pixar style, soft light" },
    { id: "comic", label: "Comic", deutsch: "Comic-Illustration mit klaren Linien", englisch: "comic illustration, bold clean outlines, flat colors" },
    { id: "anime", label: "Anime", deutsch: "Anime-Stil", englisch: "anime style character" },
    { id: "knete", label: "Knetfigur", deutsch: "Knetfigur wie im Stop-Motion-Film", englisch: "claymation figure, handmade clay look" },
];

export const lookStil = (id: string): LookStil => LOOK_STILE.find((s) => s.id === id) ?? LOOK_STILE[1]!;

export interface EditorPose {
    pose: string;
    label: string;
    englisch: string;
}

/** The fourteen poses besides standing, in sheet order: the first eight are sheet 1, the last six sheet 2. */
export const EDITOR_POSEN: readonly EditorPose[] = [
    { pose: "sitzt", label: "sitzt", englisch: "sitting on the floor with legs crossed, relaxed" },
    { pose: "redet", label: "redet", englisch: "standing and talking, one hand raised in an explaining gesture, mouth open" },
    { pose: "denkt", label: "denkt", englisch: "standing and thinking, one hand touching the chin, eyes looking up" },
    { pose: "winkt", label: "winkt", englisch: "standing and waving hello, one arm raised high above the head" },
    { pose: "tanzt", label: "tanzt", englisch: "dancing joyfully, both arms raised, one knee lifted" },
    { pose: "zeigt", label: "zeigt", englisch: "standing and pointing to the side with one arm fully stretched out" },
    { pose: "schlafen", label: "schläft", englisch: "sitting on the floor asleep, eyes closed, head tilted to the side" },
    { pose: "laeuft", label: "läuft", englisch: "walking to the right, side view, one leg forward" },
    { pose: "zeichnet", label: "malt", englisch: "painting on a small easel with a brush in one hand" },
    { pose: "video", label: "filmt", englisch: "holding a small video camera up to the eye, filming" },
    { pose: "vitruvian", label: "Meister-Pose", englisch: "standing facing the viewer with arms stretched out horizontally and legs spread wide, like a star" },
    { pose: "fliegen", label: "fliegt", englisch: "flying horizontally like a superhero, body stretched out, arms forward, side view" },
    { pose: "singt-mikrofon1", label: "singt", englisch: "singing happily into a handheld microphone, eyes closed" },
    { pose: "zappeln", label: "zappelt", englisch: "jumping in the air, arms and legs spread, laughing" },
];

export const LOOK_POSE_TEXT = "full body character, standing, facing the viewer";

export const NEGATIV =
    "background, scenery, landscape, nature, tree, trees, plants, grass, ground, floor, stage, platform, pedestal, room, furniture, frame, border, drop shadow, multiple characters";

/** The Studio's prompt for one picture of the figure. */
export function studioPrompt(poseText: string, stil: string, beschreibungEnglisch: string): string {
    return `${poseText}, full body, one single character, ${lookStil(stil).englisch}, ${beschreibungEnglisch}, isolated on a plain pure white background, centered, nothing else in the image`;
}

/** A pose's seed: a hash of the id, moved on by 7919 for each repaint attempt. */
export function poseSeed(id: string, versuch: number): number {
    let t = 7;
    for (let i = 0; i < id.length; i++) t = (Math.imul(t, 31) + id.charCodeAt(i)) >>> 0;
    return (t + versuch * 7919) % 1000000007;
}

export interface Sheet {
    nr: 1 | 2;
    key: "alltag" | "aktionen";
    titel: string;
    posen: readonly EditorPose[];
    prompt: string;
}

const SHEET_SCHLUSS = [
    "Alle Figuren exakt gleich groß (gleiche Kopfgröße), jeweils die ganze Figur, genug Abstand – nichts ragt in die Nachbarzelle.",
    "Hintergrund transparent (falls nicht möglich: reines, gleichmäßiges Weiß). Kein Schatten, kein Boden, kein Leuchten, kein Text, keine Rahmen oder Linien.",
];

export const SHEETS: readonly Sheet[] = [
    {
        nr: 1,
        key: "alltag",
        titel: "Sheet 1 · Alltag (8 Posen)",
        posen: EDITOR_POSEN.slice(0, 8),
        prompt: [
            "Das angehängte Bild zeigt meine Figur. Erzeuge ein Sprite-Sheet mit genau dieser Figur – gleiches Gesicht, gleiche Proportionen, gleiche Farben, gleiche Kleidung, gleicher Stil.",
            "Querformat 1536 × 1024, 2 Reihen à 4 Zellen, von links oben nach rechts unten gelesen:",
            "1 sitzt entspannt am Boden, 2 redet freundlich mit einer kleinen Geste, 3 denkt nach (Hand am Kinn, Blick nach oben), 4 winkt fröhlich, 5 tanzt ausgelassen, 6 zeigt mit ausgestrecktem Arm zur Seite, 7 schläft im Sitzen mit geneigtem Kopf, 8 läuft im Profil nach rechts.",
            ...SHEET_SCHLUSS,
        ].join("\n"),
    },
    {
        nr: 2,
        key: "aktionen",
        titel: "Sheet 2 · Aktionen (6 Posen)",
        posen: EDITOR_POSEN.slice(8),
        prompt: [
            "Das angehängte Bild zeigt meine Figur. Erzeuge ein zweites Sprite-Sheet mit genau dieser Figur – gleiches Gesicht, gleiche Proportionen, gleiche Farben, gleiche Kleidung, gleicher Stil.",
            "Querformat 1536 × 1024, 2 Reihen à 3 Zellen, von links oben nach rechts unten gelesen:",
            "1 malt mit einem Pinsel an einer kleinen Staffelei, 2 filmt mit einer kleinen Videokamera, 3 steht mit weit gespreizten Armen und Beinen wie Leonardos vitruvianischer Mensch (von vorne), 4 fliegt waagerecht nach rechts wie ein Superheld, Körper gestreckt, im Profil, 5 singt fröhlich in ein Mikrofon, 6 zappelt lachend in der Luft, als hätte man sie am Kragen gepackt, Arme und Beine gespreizt.",
            ...SHEET_SCHLUSS,
        ].join("\n"),
    },
];

/** The prompt for the look, made elsewhere; the photo line only with a photo. */
export function lookPrompt(stil: string, beschreibung: string, mitFoto: boolean): string {
    return [
        "Erzeuge eine Figur für eine Desktop-App (ein digitaler Begleiter, der auf dem Bildschirm steht).",
        `STIL: ${lookStil(stil).deutsch}.`,
        `AUSSEHEN: ${beschreibung.trim() || "freundlich und sympathisch"}.`,
        mitFoto ? "VORBILD: Die Figur soll der Person auf dem angehängten Foto ähneln – Gesicht, Haare, Ausstrahlung –, aber im genannten Stil." : "",
        "BILD: Hochformat 1024 × 1536. Die ganze Figur von Kopf bis Fuß, stehend, von vorne, entspannte Haltung, Arme locker, freundlicher Blick zur Kamera. Die Füße sind ganz im Bild.",
        "HINTERGRUND: transparent (falls nicht möglich: reines, gleichmäßiges Weiß). Kein Boden, kein Schatten, kein Leuchten, kein Text.",
    ]
        .filter((z) => z !== "")
        .join("\n");
}

/** The proposed export file: the name keeping only letters, digits, blanks, "_" and "-". */
export function exportDateiname(name: string): string {
    return `${(name || "Figur").replace(/[^\p{L}\p{N} _-]/gu, "")}.quondafigur`;
}

/** The file name of a path: the part after the last "/" or "\". */
export const dateiName = (pfad: string) => pfad.slice(Math.max(pfad.lastIndexOf("/"), pfad.lastIndexOf("\\")) + 1);

/** Adds a pose once, keeping the order of first appearance. */
export const mitPose = (posen: readonly string[], pose: string) => (posen.includes(pose) ? [...posen] : [...posen, pose]);
