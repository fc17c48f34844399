// Texts of the selection shortcut's row in the settings, German and English side by side.
const STRAHL: readonly [string, string, string][] = [
    ["strahl.titel", "✨ Diderodazuviz auch in anderen Programmen", "✨ Diderodazuviz in other programs too"],
    [
        "strahl.hinweis",
        "Markiere Text in einem beliebigen Programm und drücke Strg+Umschalt+E: Quonda liest nur diese Markierung und bietet an, sie zu erklären, zusammenzufassen, zu übersetzen oder eine Antwort zu entwerfen — lokal. Aus, bis Du es einschaltest.",
        "Select text in any program and press Ctrl+Shift+E: Quonda reads only that selection and offers to explain, summarise or translate it or to draft a reply — locally. Off until you switch it on.",
    ],
    ["strahl.schalter", "Diderodazuviz in anderen Programmen", "Diderodazuviz in other programs"],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => Object.fromEntries(STRAHL.map((z) => [z[0], z[spalte]]));

export const strahlDe = tabelle(1);
export const strahlEn = tabelle(2);
