// The recovery key as the user types it: only letters and digits count, case and hyphens do not matter.

/** Letters and digits in a recovery key. */
export const SCHLUESSEL_ZEICHEN = 52;

/** The form of the key shown as a placeholder: 13 groups of four capitals joined by hyphens. */
export const SCHLUESSEL_MUSTER = Array.from({ length: 13 }, () => "XXXX").join("-");

export function schluesselZeichen(text: string): number {
    return text.replace(/[^A-Za-z0-9]/g, "").length;
}

/** Whether enough has been typed to try the key. */
export function schluesselVollstaendig(text: string): boolean {
    return schluesselZeichen(text) >= SCHLUESSEL_ZEICHEN;
}
