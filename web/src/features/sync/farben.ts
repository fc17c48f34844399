// The islands' colours as the phone knows them: ARGB integers, sent signed, read back as the nearest colour.

/** The four island colours in their tie-break order, with their ARGB values. */
export const SYNC_FARBEN: readonly { name: string; argb: number }[] = [
    { name: "blue", argb: 0xff4ea3ff },
    { name: "gold", argb: 0xffffcf5a },
    { name: "red", argb: 0xffff6a5a },
    { name: "white", argb: 0xffe8eefc },
];

/** The colour's ARGB value read as a signed 32-bit integer; an unknown name goes as blue. */
export function farbeZumHandy(name: string): number {
    const farbe = SYNC_FARBEN.find((f) => f.name === name) ?? SYNC_FARBEN[0]!;
    return farbe.argb | 0;
}

const kanaele = (argb: number): [number, number, number] => [(argb >>> 16) & 0xff, (argb >>> 8) & 0xff, argb & 0xff];

/** The colour whose red, green and blue are nearest; on a tie the earlier one. A non-number is blue. */
export function farbeVomHandy(wert: unknown): string {
    if (typeof wert !== "number" || !Number.isFinite(wert)) return SYNC_FARBEN[0]!.name;
    const [r, g, b] = kanaele(wert);
    let beste = SYNC_FARBEN[0]!;
    let abstand = Infinity;
    for (const f of SYNC_FARBEN) {
        const [fr, fg, fb] = kanaele(f.argb);
        const d = (r - fr) ** 2 + (g - fg) ** 2 + (b - fb) ** 2;
        if (d < abstand) {
            abstand = d;
            beste = f;
        }
    }
    return beste.name;
}
