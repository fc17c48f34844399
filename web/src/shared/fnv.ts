// 32-bit FNV-1a over the code points of a text: a small stable hash for picking from tables.

export function fnv1a(text: string): number {
    let h = 0x811c9dc5;
    for (const z of text) {
        h ^= z.codePointAt(0)!;
        h = Math.imul(h, 0x01000193) >>> 0;
    }
    return h >>> 0;
}
