// Ids of messages that came from the phone: "hm-" and a 64-bit FNV-1a hash of the message in base 36, so the
// same message sent twice gets the same id.

const FNV_BASIS = 0xcbf29ce484222325n;
const FNV_PRIM = 0x100000001b3n;
const MASKE = (1n << 64n) - 1n;

/** FNV-1a over the text's code points, each XORed in whole, modulo 2^64. */
export function fnv1a64(text: string): bigint {
    let h = FNV_BASIS;
    for (const zeichen of text) {
        h ^= BigInt(zeichen.codePointAt(0)!);
        h = (h * FNV_PRIM) & MASKE;
    }
    return h;
}

/** The message's fields as the phone sent them (numbers in decimal, a missing one as "undefined"). */
export function handyNachrichtId(m: { insel?: unknown; figur?: unknown; rolle?: unknown; zeit?: unknown; text?: unknown }): string {
    const teile = [m.insel, m.figur, m.rolle, m.zeit, m.text].map((v) => String(v));
    return `hm-${fnv1a64(teile.join("|")).toString(36)}`;
}
