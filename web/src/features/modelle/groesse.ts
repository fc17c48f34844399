// How big a model is, read from its name: tiny models (named ones that know little), and small and very small
// ones by the parameter size in the name. Shared by the brain setup, the fixed answers and the memory.

const WINZIG = /^(qwen3:(0\.6|1\.7)b|qwen2\.5:(0\.5|1\.5)b|gemma3:(270m|1b)|llama3\.2:1b|tinyllama)/i;

/** A model name that begins with one of the known tiny models. */
export function isTinyModel(name: string | null | undefined): boolean {
    return WINZIG.test(name ?? "");
}

// A size such as "4b", "e2b", "1.5 B" or "3,8b", standing on its own between separators.
const MIT_E = /(?:^|[:\-_/ ])e?(\d+(?:[.,]\d+)?)\s*b(?=[-_:. ]|$)/i;
const OHNE_E = /(?:^|[:\-_/ ])(\d+(?:[.,]\d+)?)\s*b(?=[-_:. ]|$)/i;

function groesse(muster: RegExp, name: string | null | undefined): number | null {
    const m = muster.exec(name ?? "");
    return m ? Number(m[1]!.replace(",", ".")) : null;
}

/** At most 4 billion parameters by its name ("e2b" counts as 2). */
export function isSmallModel(name: string | null | undefined): boolean {
    const g = groesse(MIT_E, name);
    return g !== null && g <= 4;
}

/** At most 2 billion parameters by its name. */
export function isVerySmallModel(name: string | null | undefined): boolean {
    const g = groesse(OHNE_E, name);
    return g !== null && g <= 2;
}
