// The child profile's PIN: 4 to 8 ASCII digits, kept only as a salted slow hash ("pbkdf2$rounds$salt$hash",
// PBKDF2-SHA-256). A bare 64-hex SHA-256 of a fixed prefix and the PIN, as older records hold it, still verifies.

const RUNDEN = 600_000;
const SALZ_BYTES = 16;
// NB: the prefix of the older unsalted form; changing it invalidates every such stored PIN.
const ALT_PRAEFIX = "quonda-pin:";

export const PIN_MUSTER = /^[0-9]{4,8}$/;

export function pinGueltig(pin: string): boolean {
    return PIN_MUSTER.test(pin);
}

function hex(bytes: ArrayBuffer | Uint8Array): string {
    return [...new Uint8Array(bytes)].map((b) => b.toString(16).padStart(2, "0")).join("");
}

function ausHex(text: string): Uint8Array<ArrayBuffer> | null {
    if (!/^(?:[0-9a-f]{2})+$/.test(text)) return null;
    return Uint8Array.from(text.match(/../g)!.map((h) => parseInt(h, 16)));
}

async function pbkdf2(pin: string, salz: Uint8Array<ArrayBuffer>, runden: number): Promise<string> {
    const schluessel = await crypto.subtle.importKey("raw", new TextEncoder().encode(pin), "PBKDF2", false, ["deriveBits"]);
    const bits = await crypto.subtle.deriveBits({ name: "PBKDF2", hash: "SHA-256", salt: salz, iterations: runden }, schluessel, 256);
    return hex(bits);
}

async function altHash(pin: string): Promise<string> {
    return hex(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(ALT_PRAEFIX + pin)));
}

export async function hashWebPin(pin: string): Promise<string> {
    const salz = crypto.getRandomValues(new Uint8Array(SALZ_BYTES));
    return `pbkdf2$${RUNDEN}$${hex(salz)}$${await pbkdf2(pin, salz, RUNDEN)}`;
}

function gleich(a: string, b: string): boolean {
    if (a.length !== b.length) return false;
    let d = 0;
    for (let i = 0; i < a.length; i++) d |= a.charCodeAt(i) ^ b.charCodeAt(i);
    return d === 0;
}

/** True when `pin` is the one `gespeichert` was made from; a malformed stored value matches nothing. */
export async function pinPruefen(pin: string, gespeichert: string): Promise<boolean> {
    if (/^[0-9a-f]{64}$/.test(gespeichert)) return gleich(await altHash(pin), gespeichert);
    const teile = gespeichert.split("$");
    if (teile.length !== 4 || teile[0] !== "pbkdf2") return false;
    const runden = Number(teile[1]);
    const salz = ausHex(teile[2]!);
    if (!Number.isInteger(runden) || runden < 1 || runden > 10_000_000 || !salz) return false;
    return gleich(await pbkdf2(pin, salz, runden), teile[3]!);
}

/** The older unsalted form (tests and records of earlier versions). */
export const altPinHash = altHash;
