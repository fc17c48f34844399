// The ten interface languages, their tables and the text lookup.
import { de } from "./de";
import { en } from "./en";
import { ANFAENGE, GANZE, GRUENDE, studioGrund, ursachenSchluessel, VERWEIGERT, VOLL, VORGAENGE } from "./nativeTexte";
import { ar, es, fr, it, nl, pt, ru, zh } from "./weitere";

export interface Sprache {
    code: string;
    name: string;
    promptName: string;
}

export const SPRACHEN: readonly Sprache[] = [
    { code: "de", name: "Deutsch", promptName: "Deutsch" },
    { code: "en", name: "English", promptName: "Englisch" },
    { code: "fr", name: "Français", promptName: "Französisch" },
    { code: "es", name: "Español", promptName: "Spanisch" },
    { code: "it", name: "Italiano", promptName: "Italienisch" },
    { code: "pt", name: "Português", promptName: "Portugiesisch" },
    { code: "nl", name: "Nederlands", promptName: "Niederländisch" },
    { code: "ru", name: "Русский", promptName: "Russisch" },
    { code: "zh", name: "中文", promptName: "Chinesisch" },
    { code: "ar", name: "العربية", promptName: "Arabisch" },
];

export type Tabellen = Record<string, Record<string, string>>;

export const TABELLEN: Tabellen = { de, en, fr, es, it, pt, nl, ru, zh, ar };

export function istSprache(code: string): boolean {
    return SPRACHEN.some((s) => s.code === code);
}

/** The name of a language in the persona prompt; "Deutsch" for an unknown code. */
export function promptName(code: string): string {
    return SPRACHEN.find((s) => s.code === code)?.promptName ?? "Deutsch";
}

function fuellen(text: string, vars?: Record<string, string | number>): string {
    if (!vars) return text;
    let out = text;
    for (const [k, v] of Object.entries(vars)) out = out.split(`{${k}}`).join(String(v));
    return out;
}

/** The language's text, else English, else German, else the key; placeholders filled literally. */
export function translate(
    language: string,
    key: string,
    vars?: Record<string, string | number>,
    tabellen: Tabellen = TABELLEN,
): string {
    const text = tabellen[language]?.[key] ?? tabellen.en?.[key] ?? tabellen.de?.[key] ?? key;
    return fuellen(text, vars);
}

export function slug(label: string): string {
    return label
        .toLowerCase()
        .replace(/ä/g, "ae")
        .replace(/ö/g, "oe")
        .replace(/ü/g, "ue")
        .replace(/ß/g, "ss")
        .replace(/[^a-z0-9]+/g, "-")
        .replace(/^-+|-+$/g, "");
}

/** A stored German list label shown in the language; an unknown label comes back as it is. */
export function translateListItem(language: string, list: string, label: string, tabellen: Tabellen = TABELLEN): string {
    const key = `list.${list}.${slug(label)}`;
    return tabellen[language]?.[key] ?? tabellen.en?.[key] ?? label;
}

/** How much of the interface a language translates, in percent of the German keys. */
export function anteil(language: string, tabellen: Tabellen = TABELLEN): number {
    const alle = Object.keys(tabellen.de ?? {}).length;
    if (alle === 0) return 0;
    return Math.round((Object.keys(tabellen[language] ?? {}).length / alle) * 100);
}

/** The browser's language when it is one of ours, else German. */
export function browserSprache(navigatorLanguage: string | undefined = globalThis.navigator?.language): string {
    const code = (navigatorLanguage ?? "").slice(0, 2).toLowerCase();
    return istSprache(code) ? code : "de";
}

/** Sets the document's language and writing direction. */
export function dokumentSprache(language: string, doc: { documentElement: { lang: string; dir: string } } | undefined = globalThis.document): void {
    if (!doc) return;
    doc.documentElement.lang = language;
    doc.documentElement.dir = language === "ar" ? "rtl" : "ltr";
}

/**
 * A native text in `language`: a full disk, a refused SQL statement (whose name stays as it is), a fixed failure
 * or stage in that language's words; a failure that ends in a library's or the backend's words with its cause in
 * words (in German too); any other text as it is.
 */
export function nativerText(text: string, language: string, tabellen: Tabellen = TABELLEN): string {
    const sprache = istSprache(language) ? language : "de";
    const tr = (key: string, vars?: Record<string, string | number>) => translate(sprache, key, vars, tabellen);
    const ganz = GANZE.find((z) => z[1] === text);
    if (ganz) return tr(ganz[0]);
    if (text.startsWith(ANFAENGE.keineVerbindung)) {
        return tr("nativ.keineVerbindung", { ursache: tr(ursachenSchluessel(text.slice(ANFAENGE.keineVerbindung.length))) });
    }
    if (text.startsWith(ANFAENGE.studioAntwort)) {
        const grund = studioGrund(text.slice(ANFAENGE.studioAntwort.length));
        return grund ? tr("nativ.studioAbgelehnt", { grund }) : tr("nativ.studioOhneGrund");
    }
    const download = ANFAENGE.downloadAbgebrochen.exec(text);
    if (download) return tr("nativ.downloadAbgebrochen", { label: download[1]!, ursache: tr(ursachenSchluessel(download[2]!)) });
    if (sprache === "de" || !text.endsWith(".")) return text;
    if (text.startsWith(VOLL)) {
        const zeile = VORGAENGE.find((z) => z[1] === text.slice(VOLL.length, -1));
        return zeile ? tr("voll.vorlage", { was: tr(`voll.${zeile[0]}`) }) : text;
    }
    if (text.startsWith(VERWEIGERT)) {
        const rest = text.slice(VERWEIGERT.length, -1);
        const strich = rest.lastIndexOf(" — ");
        const zeile = strich < 0 ? undefined : GRUENDE.find((z) => z[1] === rest.slice(strich + 3));
        return zeile ? tr("verweigert.vorlage", { was: rest.slice(0, strich), grund: tr(`verweigert.${zeile[0]}`) }) : text;
    }
    return text;
}
