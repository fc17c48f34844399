// The painting styles a figure can paint in: id, German label and the English suffix appended to picture prompts.
// The label on screen is the text "sty." + id; an unknown or missing style counts as "fantasy".

export interface MalStil {
    readonly id: string;
    readonly label: string;
    readonly suffix: string;
}

const FANTASY: MalStil = {
    id: "fantasy",
    label: "Fantasy",
    suffix: "fantasy concept art, glowing night scene, dark blue and red neon accents, cinematic lighting, highly detailed",
};

export const MAL_STILE: readonly MalStil[] = [
    FANTASY,
    {
        id: "foto",
        label: "Fotorealistisch",
        suffix: "photorealistic, natural lighting, professional photography, sharp focus, high detail",
    },
    { id: "comic", label: "Comic", suffix: "comic book style, bold ink outlines, vibrant flat colors, dynamic composition" },
    { id: "skizze", label: "Bleistift-Skizze", suffix: "pencil sketch, hand-drawn graphite, cross hatching, sketchbook paper" },
    { id: "aquarell", label: "Aquarell", suffix: "watercolor painting, soft color washes, textured paper, artistic" },
    { id: "render", label: "3D-Render", suffix: "stylized 3d render, soft studio lighting, smooth materials" },
];

export const MAL_STIL_STANDARD = FANTASY.id;

/** The style with this id; unknown, empty or missing ids give "fantasy". */
export function malStil(id: string | null | undefined): MalStil {
    return MAL_STILE.find((s) => s.id === id) ?? FANTASY;
}

/** The prompt suffix of the style with this id (unknown ids give the "fantasy" suffix). */
export const malStilSuffix = (id: string | null | undefined): string => malStil(id).suffix;
