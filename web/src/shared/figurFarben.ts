// The figures' own colours, used for glows and accents around them.

export type Rgb = readonly [number, number, number];

const FARBEN: Readonly<Record<string, Rgb>> = {
    quonda: [124, 108, 240],
    nova: [255, 239, 214],
    pico: [60, 140, 255],
    lui: [232, 150, 58],
    dera: [255, 74, 64],
    omni: [255, 150, 220],
    lehrling: [255, 214, 120],
    zora: [90, 200, 255],
};

const SONST: Rgb = [95, 211, 141];

export const figurFarbe = (figur: string): Rgb => (Object.hasOwn(FARBEN, figur) ? FARBEN[figur] : undefined) ?? SONST;

/** The colour moved the given share towards white. */
export function aufgehellt([r, g, b]: Rgb, anteil: number): Rgb {
    const z = (c: number) => Math.round(c + (255 - c) * anteil);
    return [z(r), z(g), z(b)];
}

export const wellenFarbe = (figur: string) => aufgehellt(figurFarbe(figur), 0.45);
export const partikelFarbe = (figur: string) => aufgehellt(figurFarbe(figur), 0.7);

export const css = ([r, g, b]: Rgb, alpha = 1) => `rgba(${r}, ${g}, ${b}, ${alpha})`;
