// The symbols' line drawings: for every id one or more stroke paths in a 100 × 100 box, in SVG path
// syntax with absolute commands only, drawn with round ends and joints.
/** A full circle as two half arcs. */
const kreis = (cx: number, cy: number, r: number) => `M${cx - r} ${cy} A${r} ${r} 0 1 0 ${cx + r} ${cy} A${r} ${r} 0 1 0 ${cx - r} ${cy} Z`;

const rund = (v: number) => Math.round(v * 10) / 10;

/** A closed polygon through the points. */
const vieleck = (punkte: [number, number][]) => `M${punkte.map(([x, y]) => `${rund(x)} ${rund(y)}`).join(" L")} Z`;

function stern(cx: number, cy: number, aussen: number, innen: number, zacken: number): string {
    const p: [number, number][] = [];
    for (let i = 0; i < zacken * 2; i++) {
        const w = -Math.PI / 2 + (i * Math.PI) / zacken;
        const r = i % 2 === 0 ? aussen : innen;
        p.push([cx + r * Math.cos(w), cy + r * Math.sin(w)]);
    }
    return vieleck(p);
}

function strahlen(cx: number, cy: number, von: number, bis: number, anzahl: number, drehung = 0): string {
    const teile: string[] = [];
    for (let i = 0; i < anzahl; i++) {
        const w = drehung + (i * 2 * Math.PI) / anzahl;
        teile.push(`M${rund(cx + von * Math.cos(w))} ${rund(cy + von * Math.sin(w))} L${rund(cx + bis * Math.cos(w))} ${rund(cy + bis * Math.sin(w))}`);
    }
    return teile.join(" ");
}

function zahnkranz(cx: number, cy: number, aussen: number, innen: number, zaehne: number): string {
    const p: [number, number][] = [];
    const schritt = (2 * Math.PI) / zaehne;
    for (let i = 0; i < zaehne; i++) {
        const w = i * schritt;
        for (const [anteil, r] of [[0, innen], [0.2, aussen], [0.5, aussen], [0.7, innen]] as const)
            p.push([cx + r * Math.cos(w + anteil * schritt), cy + r * Math.sin(w + anteil * schritt)]);
    }
    return vieleck(p);
}

const wolke = (dy: number) =>
    `M26 ${70 + dy} H74 A13 13 0 0 0 72 ${44 + dy} A18 18 0 0 0 40 ${38 + dy} A15 15 0 0 0 26 ${70 + dy} Z`;

export const ZEICHNUNGEN: Readonly<Record<string, readonly string[]>> = {
    herz: ["M50 84 C22 64 10 48 14 32 C18 16 40 14 50 30 C60 14 82 16 86 32 C90 48 78 64 50 84 Z"],
    smiley: [kreis(50, 50, 38), "M38 38 V46", "M62 38 V46", "M30 58 Q50 78 70 58"],
    haus: ["M14 52 L50 18 L86 52", "M24 44 V86 H76 V44", "M42 86 V62 H58 V86", "M66 34 V20 H74 V42"],
    sonne: [kreis(50, 50, 17), strahlen(50, 50, 25, 38, 8)],
    mond: ["M60 12 A38 38 0 1 0 88 66 A30 30 0 1 1 60 12 Z", "M70 30 L72 36 L78 38 L72 40 L70 46 L68 40 L62 38 L68 36 Z"],
    stern: [stern(50, 52, 40, 17, 5)],
    baum: ["M44 88 V62 M56 88 V62 M34 88 H66", "M50 12 C70 12 82 28 78 44 C86 56 74 70 58 64 H42 C26 70 14 56 22 44 C18 28 30 12 50 12 Z"],
    blume: [kreis(50, 34, 7), kreis(50, 17, 10), kreis(66, 30, 10), kreis(60, 48, 10), kreis(40, 48, 10), kreis(34, 30, 10), "M50 58 V90", "M50 78 Q36 64 28 72 Q38 82 50 78"],
    wolke: [wolke(0)],
    regen: [wolke(-14), "M34 66 L28 80", "M50 66 L44 82", "M66 66 L60 80"],
    schnee: [strahlen(50, 50, 0, 38, 6, Math.PI / 2), "M42 18 L50 24 L58 18", "M42 82 L50 76 L58 82", "M20 30 L29 34 L28 44", "M80 70 L71 66 L72 56", "M20 70 L29 66 L28 56", "M80 30 L71 34 L72 44"],
    berg: ["M8 84 L38 30 L54 56 L66 40 L92 84 Z", "M28 48 L34 52 L38 46 L43 52 L47 46"],
    welle: ["M8 42 Q20 28 32 42 T56 42 T80 42 Q86 35 92 38", "M8 62 Q20 48 32 62 T56 62 T80 62", "M18 80 Q30 70 42 80 T66 80 T90 80"],
    boot: ["M14 64 H86 L72 82 H28 Z", "M50 64 V14", "M50 18 L78 58 H50", "M50 24 L30 58 H50"],
    auto: ["M10 68 V54 L24 50 L34 32 H64 L76 50 L90 54 V68 H82 M58 68 H42 M18 68 H10", "M38 36 L32 50 H68 L62 36 Z", kreis(30, 68, 10), kreis(70, 68, 10)],
    flugzeug: ["M50 8 C56 8 57 18 57 28 V66 L68 80 V86 L50 80 L32 86 V80 L43 66 V28 C43 18 44 8 50 8 Z", "M43 38 L10 58 V66 L43 56", "M57 38 L90 58 V66 L57 56"],
    katze: [kreis(50, 58, 26), "M28 44 L26 18 L44 34", "M72 44 L74 18 L56 34", "M40 52 V56", "M60 52 V56", "M46 64 L50 68 L54 64", "M36 66 L16 62 M36 70 L16 74 M64 66 L84 62 M64 70 L84 74"],
    hund: ["M34 26 Q50 18 66 26 Q74 48 68 66 Q50 84 32 66 Q26 48 34 26 Z", "M34 28 Q16 30 16 56 Q26 58 30 48", "M66 28 Q84 30 84 56 Q74 58 70 48", kreis(50, 62, 5), "M41 44 V48", "M59 44 V48", "M50 67 V72 Q44 76 40 72 M50 72 Q56 76 60 72"],
    vogel: ["M16 56 Q24 34 52 36 Q62 22 76 28 L90 34 L78 40 Q78 66 54 72 Q30 76 16 56 Z", "M36 50 Q50 46 58 58 Q46 64 36 50 Z", "M46 72 L42 88 M58 70 L58 86", kreis(72, 34, 2)],
    fisch: ["M16 50 Q42 20 70 50 Q42 80 16 50 Z", "M70 50 L90 34 V66 Z", kreis(32, 46, 3), "M44 38 Q50 50 44 62"],
    buch: ["M50 28 Q34 18 12 22 V78 Q34 74 50 84 Q66 74 88 78 V22 Q66 18 50 28 Z", "M50 28 V84", "M20 36 Q32 34 42 38 M20 48 Q32 46 42 50 M58 38 Q68 34 80 36 M58 50 Q68 46 80 48"],
    schluessel: [kreis(26, 50, 15), "M41 50 H88", "M76 50 V64", "M86 50 V60", kreis(26, 50, 5)],
    idee: ["M38 64 Q22 50 28 30 Q36 12 50 12 Q64 12 72 30 Q78 50 62 64 V74 H38 Z", "M40 82 H60", "M44 90 H56", "M44 64 L46 44 L50 50 L54 44 L56 64"],
    tasse: ["M20 36 H70 V62 Q70 82 45 82 Q20 82 20 62 Z", "M70 44 Q86 44 86 54 Q86 66 70 66", "M12 90 H80", "M34 28 Q30 22 34 16 Q38 10 34 6", "M52 28 Q48 22 52 16 Q56 10 52 6"],
    note: [kreis(30, 76, 10), kreis(70, 68, 10), "M40 76 V22 L80 12 V68", "M40 34 L80 24"],
    auge: ["M8 50 Q50 12 92 50 Q50 88 8 50 Z", kreis(50, 50, 14), kreis(50, 50, 5)],
    uhr: [kreis(50, 50, 38), "M50 50 V24", "M50 50 L68 60", strahlen(50, 50, 32, 37, 12)],
    erde: [kreis(50, 50, 38), "M50 12 Q26 50 50 88 Q74 50 50 12 Z", "M12 50 H88", "M18 30 H82", "M18 70 H82"],
    feuer: ["M50 90 Q22 86 22 62 Q24 44 40 30 Q40 46 48 50 Q44 28 60 10 Q62 34 76 50 Q86 68 72 82 Q64 90 50 90 Z", "M50 86 Q38 84 40 72 Q42 62 50 56 Q52 66 58 70 Q62 80 50 86 Z"],
    rakete: ["M50 8 Q68 24 64 64 H36 Q32 24 50 8 Z", kreis(50, 34, 7), "M37 50 L22 70 L36 66", "M63 50 L78 70 L64 66", "M42 70 L50 92 L58 70"],
    geschenk: ["M20 44 H80 V88 H20 Z", "M14 32 H86 V44 H14 Z", "M50 32 V88", "M50 32 Q34 12 28 22 Q28 32 50 32 Q66 12 72 22 Q72 32 50 32"],
    telefon: ["M34 8 H66 Q74 8 74 16 V84 Q74 92 66 92 H34 Q26 92 26 84 V16 Q26 8 34 8 Z", "M44 16 H56", "M26 24 H74 M26 76 H74", kreis(50, 84, 3)],
    laptop: ["M22 22 H78 V64 H22 Z", "M8 72 H92 L86 82 H14 Z", "M30 30 H58 M30 40 H70 M30 50 H50"],
    schmetterling: ["M50 30 V78", "M50 40 Q30 8 14 24 Q8 46 48 50 Q18 56 24 76 Q38 86 50 62", "M50 40 Q70 8 86 24 Q92 46 52 50 Q82 56 76 76 Q62 86 50 62", "M50 30 Q44 18 36 14", "M50 30 Q56 18 64 14"],
    krone: ["M14 72 L18 28 L36 50 L50 18 L64 50 L82 28 L86 72 Z", "M14 84 H86", kreis(50, 60, 5)],
    apfel: ["M50 34 Q30 18 18 40 Q10 64 30 84 Q40 92 50 86 Q60 92 70 84 Q90 64 82 40 Q70 18 50 34 Z", "M50 34 Q48 20 56 10", "M54 26 Q62 12 76 18 Q68 30 54 26 Z"],
    ball: [kreis(50, 50, 38), "M50 36 L63 45 L58 61 H42 L37 45 Z", "M50 36 V12 M63 45 L85 38 M58 61 L72 82 M42 61 L28 82 M37 45 L15 38"],
    blitz: ["M60 8 L24 54 H48 L38 92 L78 40 H54 Z"],
    pilz: ["M12 52 Q16 14 50 12 Q84 14 88 52 Z", "M38 52 V80 Q38 90 50 90 Q62 90 62 80 V52", kreis(34, 34, 6), kreis(60, 26, 6), kreis(70, 42, 4)],
    fahrrad: [kreis(24, 64, 16), kreis(76, 64, 16), "M24 64 L40 40 H66 L76 64", "M40 40 L50 64 L66 40", "M50 64 H24", "M36 32 H46 L40 40", "M66 40 L62 28 H72"],
    ballon: ["M50 10 Q78 10 78 40 Q78 62 50 72 Q22 62 22 40 Q22 10 50 10 Z", "M45 78 H55 L50 72 Z", "M50 78 Q40 84 52 88 Q60 92 50 96", "M36 30 Q40 20 48 18"],
    kerze: ["M38 42 H62 V90 H38 Z", "M50 42 V34", "M50 32 Q38 22 50 6 Q62 22 50 32 Z", "M38 56 Q44 62 50 56"],
    brille: [kreis(29, 54, 16), kreis(71, 54, 16), "M45 52 Q50 44 55 52", "M13 50 L6 38", "M87 50 L94 38"],
    kamera: ["M12 32 H32 L38 22 H62 L68 32 H88 V80 H12 Z", kreis(50, 56, 15), kreis(50, 56, 6), "M74 40 H82"],
    pizza: ["M50 90 L16 22 Q50 8 84 22 Z", "M20 30 Q50 18 80 30", kreis(42, 40, 5), kreis(60, 50, 5), kreis(50, 68, 4)],
    eis: ["M32 50 L50 92 L68 50", "M28 50 Q22 28 50 20 Q78 28 72 50 Z", "M38 62 L56 76 M62 62 L44 76", "M40 34 Q46 30 52 34"],
    kuchen: ["M16 52 H84 V86 H16 Z", "M16 66 Q24 58 32 66 Q40 74 48 66 Q56 58 64 66 Q72 74 84 64", "M34 52 V38 M50 52 V38 M66 52 V38", "M34 32 Q30 26 34 20 Q38 26 34 32 M50 32 Q46 26 50 20 Q54 26 50 32 M66 32 Q62 26 66 20 Q70 26 66 32"],
    regenbogen: ["M8 78 A42 42 0 0 1 92 78", "M20 78 A30 30 0 0 1 80 78", "M32 78 A18 18 0 0 1 68 78"],
    zahnrad: [zahnkranz(50, 50, 40, 30, 9), kreis(50, 50, 12)],
    pfeil: ["M12 50 H84", "M62 28 L86 50 L62 72"],
    haken: ["M16 52 L40 76 L86 24"],
    frage: ["M30 34 Q30 12 50 12 Q70 12 70 32 Q70 46 50 54 V66", kreis(50, 82, 3)],
    kleeblatt: ["M50 48 Q28 50 24 34 Q22 18 38 20 Q50 22 50 48 Z", "M50 48 Q52 26 66 20 Q82 18 80 34 Q76 50 50 48 Z", "M50 48 Q72 50 76 64 Q78 80 62 78 Q50 76 50 48 Z", "M50 48 Q48 70 34 76 Q18 80 20 64 Q24 50 50 48 Z", "M50 48 Q62 72 58 92"],
    wuerfel: ["M18 18 H82 V82 H18 Z", kreis(34, 34, 5), kreis(66, 34, 5), kreis(50, 50, 5), kreis(34, 66, 5), kreis(66, 66, 5)],
    pfote: ["M32 72 Q32 54 50 54 Q68 54 68 72 Q68 84 50 80 Q32 84 32 72 Z", kreis(26, 46, 8), kreis(41, 30, 8), kreis(59, 30, 8), kreis(74, 46, 8)],
    lupe: [kreis(42, 42, 26), "M61 61 L86 86", "M30 32 Q34 24 42 24"],
    glocke: ["M20 76 Q30 66 30 44 Q30 20 50 20 Q70 20 70 44 Q70 66 80 76 Z", "M50 20 V10", "M42 82 Q50 92 58 82"],
    mikrofon: ["M38 20 Q38 8 50 8 Q62 8 62 20 V46 Q62 58 50 58 Q38 58 38 46 Z", "M26 42 Q26 70 50 70 Q74 70 74 42", "M50 70 V86", "M34 90 H66", "M38 30 H46 M38 40 H46"],
    zelt: ["M8 84 L50 16 L92 84 Z", "M38 84 L50 54 L62 84", "M50 16 L44 8 M50 16 L56 8"],
    kopfhoerer: ["M20 62 V50 Q20 14 50 14 Q80 14 80 50 V62", "M12 56 H28 V86 H12 Z", "M72 56 H88 V86 H72 Z"],
    tropfen: ["M50 10 Q80 50 76 66 Q72 90 50 90 Q28 90 24 66 Q20 50 50 10 Z", "M36 66 Q38 78 48 80"],
    sprechblase: ["M20 18 H80 Q90 18 90 28 V58 Q90 68 80 68 H44 L26 86 V68 H20 Q10 68 10 58 V28 Q10 18 20 18 Z", kreis(32, 43, 3), kreis(50, 43, 3), kreis(68, 43, 3)],
    daumen: ["M14 46 H30 V88 H14 Z", "M30 50 L46 26 Q50 12 58 18 Q64 24 56 42 H80 Q90 44 86 54 Q90 62 84 66 Q88 74 80 78 Q82 88 72 88 H30"],
    hand: ["M30 86 Q20 72 18 56 L14 42 Q14 36 20 36 Q24 36 26 42 L32 54 V20 Q32 14 38 14 Q44 14 44 20 V46 V14 Q44 8 50 8 Q56 8 56 14 V46 V18 Q56 12 62 12 Q68 12 68 18 V48 V30 Q68 24 74 24 Q80 24 80 30 V60 Q80 78 68 86 Z"],
};
