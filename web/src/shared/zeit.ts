// Times as the database stores them ("YYYY-MM-DD HH:MM:SS", UTC) and how lists name their days.
import { translate } from "./texte/sprachen";

/** Milliseconds since 1970 of a database time, read as UTC unless the text names its zone; NaN when it does not
 * parse. */
export function dbZeit(text: string): number {
    const iso = text.includes(" ") ? text.replace(" ", "T") : text;
    const mitZone = iso.includes("Z") || iso.includes("+") ? iso : `${iso}Z`;
    return Date.parse(mitZone);
}

const tagesanfang = (d: Date): number => new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();

/** "Heute", "Gestern" or the long date (weekday, two-digit day, month), all in local time, in `sprache`
 *  (German by default). */
export function tagLabel(ms: number, jetzt: number = Date.now(), sprache = "de"): string {
    const tag = new Date(ms);
    const heute = new Date(jetzt);
    if (tagesanfang(tag) === tagesanfang(heute)) return translate(sprache, "zeit.heute");
    const gestern = new Date(heute.getFullYear(), heute.getMonth(), heute.getDate() - 1);
    if (tagesanfang(tag) === gestern.getTime()) return translate(sprache, "zeit.gestern");
    const ort = sprache === "de" ? "de-DE" : sprache === "en" ? "en-GB" : sprache;
    return tag.toLocaleDateString(ort, { weekday: "long", day: "2-digit", month: "long" });
}

/** Local "HH:MM". */
export function uhrzeit(ms: number): string {
    const d = new Date(ms);
    return `${String(d.getHours()).padStart(2, "0")}:${String(d.getMinutes()).padStart(2, "0")}`;
}
