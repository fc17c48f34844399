// Which building blocks an island carries: the first keyword row that its name matches gives four kinds,
// and the island's generator adds a few random ones.

export const BAUSTEIN_ARTEN = ["baum", "haus", "turm", "kristall", "teich", "pilz", "feuer", "fahne", "fels"] as const;
export type BausteinArt = (typeof BAUSTEIN_ARTEN)[number];

export const istBausteinArt = (art: string): art is BausteinArt => (BAUSTEIN_ARTEN as readonly string[]).includes(art);

export const STICHWORT_ARTEN: readonly { muster: RegExp; arten: readonly BausteinArt[] }[] = [
    { muster: /wald|natur|garten|pflanz|tier|umwelt|park|blume|gr(ü|ue)n/i, arten: ["baum", "baum", "pilz", "teich"] },
    { muster: /haus|wohn|zuhause|familie|heim|zimmer|küche|kueche/i, arten: ["haus", "haus", "baum", "feuer"] },
    {
        muster: /arbeit|projekt|code|programm|entwickl|werk|technik|labor|forschung|büro|buero|ordner/i,
        arten: ["turm", "kristall", "haus", "fahne"],
    },
    { muster: /musik|kunst|bild|design|kreativ|film|foto|video|ton|klang|zeichn/i, arten: ["kristall", "kristall", "fahne", "baum"] },
    { muster: /reise|urlaub|meer|see|wasser|strand|insel|fluss/i, arten: ["teich", "baum", "fels", "fahne"] },
    { muster: /spiel|game|gaming|spaß|spass|abenteuer/i, arten: ["feuer", "fahne", "turm", "fels"] },
    { muster: /tagebuch|notiz|gedanke|idee|lern|schule|buch|wissen|chronik/i, arten: ["turm", "baum", "kristall", "pilz"] },
    { muster: /gesund|sport|fit|ernährung|ernaehrung|essen|koch/i, arten: ["pilz", "baum", "feuer", "haus"] },
];

/** The kinds of an island named `label`, drawing its random extras from `r`. */
export function inselArten(label: string, r: () => number): BausteinArt[] {
    const treffer = STICHWORT_ARTEN.find((z) => z.muster.test(label));
    const arten: BausteinArt[] = treffer ? [...treffer.arten] : [];
    const dazu = treffer ? 1 + Math.floor(2 * r()) : 4 + Math.floor(2 * r());
    for (let i = 0; i < dazu; i++) arten.push(BAUSTEIN_ARTEN[Math.floor(9 * r())]!);
    return arten;
}
