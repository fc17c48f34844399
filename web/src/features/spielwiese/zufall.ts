// The one random source of a game: seeded in tests, the page's own generator otherwise.
import { lcg } from "../../shared/symbole/punkte";

export type Zufall = () => number;

export const seitenZufall: Zufall = () => Math.random();

export const gesaet = (seed: number): Zufall => lcg(seed);

/** A number in [a, b). */
export const zwischen = (z: Zufall, a: number, b: number) => a + (b - a) * z();

/** A whole number in [0, n). */
export const index = (z: Zufall, n: number) => Math.min(n - 1, Math.floor(z() * n));

/** `n` different items of the list in random order. */
export function ziehe<T>(z: Zufall, liste: readonly T[], n: number): T[] {
    const rest = [...liste];
    const out: T[] = [];
    while (out.length < n && rest.length > 0) out.push(rest.splice(index(z, rest.length), 1)[0]!);
    return out;
}
