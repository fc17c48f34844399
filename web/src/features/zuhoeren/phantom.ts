// Texts the recogniser makes up from silence or noise (subtitle credits, "[Musik]", notes), and the cleaning
// of a kept transcript.

const PHANTOM_ANFAENGE = [
    "untertitel im auftrag des",
    "untertitel der",
    "untertitel von",
    "untertitelung",
    "vielen dank fürs zuschauen",
    "bis zum nächsten mal",
    "copyright",
];

/** Whether a transcript is a phantom and must be dropped. */
export function istPhantom(transkript: string): boolean {
    const text = transkript.trim();
    if (text === "") return true;
    const rest = text
        .replace(/\[[^\]]*\]|\([^)]*\)|\*[^*]*\*|♪/gu, "")
        .replace(/[\s.,!?…-]/gu, "");
    if (rest === "") return true;
    const klein = text.toLowerCase();
    return [...text].length < 80 && PHANTOM_ANFAENGE.some((a) => klein.startsWith(a));
}

/** Bracketed parts, starred parts and runs of notes become blanks; white space collapses. */
export function transkriptBereinigen(transkript: string): string {
    return transkript
        .replace(/\[[^\]]*\]|\*[^*]*\*|♪+/gu, " ")
        .replace(/\s+/gu, " ")
        .trim();
}
