// Reading a spoken question's answer aloud without the sentences that only repeat the question.

const SATZ_ENDE = /(?<=[.!?:])\s+/u;
const VORSPANN = /^\s*(du fragst|du sagst|du möchtest wissen|deine frage|frage)\s*:?/iu;

/** Lower case, everything but letters, digits and spaces as single spaces. */
export function vergleichsText(s: string): string {
    return s
        .toLowerCase()
        .replace(/[^\p{L}\p{N} ]+/gu, " ")
        .replace(/ {2,}/g, " ")
        .trim();
}

function wiederholt(satz: string, frage: string): boolean {
    const s = vergleichsText(satz.replace(VORSPANN, ""));
    return s === "" || (s.length >= 6 && frage.includes(s)) || s.includes(frage);
}

/** The answer without leading sentences that repeat the question; the last sentence always stays. */
export function ohneEcho(antwort: string, frage: string): string {
    const f = vergleichsText(frage);
    if (f.length < 8) return antwort;
    const saetze = antwort.trim().split(SATZ_ENDE);
    let i = 0;
    while (i < saetze.length - 1 && wiederholt(saetze[i]!, f)) i++;
    return saetze.slice(i).join(" ");
}
