// The terms' version and the part of the text the user reads, the consent record and which dialog it calls for.
import type { Herkunft } from "../chat/herkunft";

export const UNBEKANNT = "unbekannt";

/** The first "d.m.yyyy" after "Stand " in the text, else "unbekannt". */
export function termsVersion(text: string): string {
    return /Stand (\d{1,2}\.\d{1,2}\.\d{4})(?!\d)/.exec(text)?.[1] ?? UNBEKANNT;
}

/** From the first numbered section up to the internal review notes, without a closing rule, trimmed. */
export function gezeigterTeil(text: string): string {
    const zeilen = text.split("\n");
    const start = zeilen.findIndex((z) => z.startsWith("## 1."));
    let teil = start < 0 ? zeilen : zeilen.slice(start);
    const ende = teil.findIndex((z) => z.trim() === "### Offene Punkte");
    if (ende >= 0) teil = teil.slice(0, ende);
    let s = teil.join("\n").trim();
    if (s.endsWith("\n---") || s === "---") s = s.slice(0, -3);
    return s.trim();
}

/** Who offers the application: the maker's settings where they are set, else only the application's name. */
export function anbieterText(h: Herkunft): string {
    const zeilen: string[] = [];
    const ort = [h.heimatort, h.region].filter(Boolean).join(", ");
    if (h.macher) zeilen.push(`Quonda.ai wird herausgegeben von **${h.macher}**${ort ? `, ${ort}` : ""}.`);
    else zeilen.push(`Diese Bedingungen gelten für die Anwendung **Quonda.ai**${ort ? ` aus ${ort}` : ""}.`);
    if (h.webseite) zeilen.push(`Kontakt und Informationen: [${h.webseite.replace(/^https?:\/\//, "")}](${h.webseite})`);
    return zeilen.join("\n");
}

export function bedingungenFuellen(text: string, h: Herkunft): string {
    return text.replace("{anbieter}", anbieterText(h));
}

export interface Zustimmung {
    stand?: string;
    antwort?: "ja" | "nein";
    am?: string;
    gilt?: string;
}

export type ZustimmungsLage = { art: "keine" } | { art: "erstmals" } | { art: "geaendert"; alt: string };

/** The stored record; anything unreadable counts as none. */
export function zustimmungLesen(text: string | null): Zustimmung | null {
    if (!text) return null;
    try {
        const v: unknown = JSON.parse(text);
        return v && typeof v === "object" && !Array.isArray(v) ? (v as Zustimmung) : null;
    } catch {
        return null;
    }
}

/** Nothing when the record's version is the current one; no record or no version is the first time; else the
 * terms changed, and the old version is the one answered: the one agreed to for "ja", the one that keeps
 * applying for "nein". */
export function zustimmungsLage(z: Zustimmung | null, aktuell: string): ZustimmungsLage {
    const stand = typeof z?.stand === "string" && z.stand ? z.stand : null;
    if (!z || !stand) return { art: "erstmals" };
    if (stand === aktuell) return { art: "keine" };
    const gilt = typeof z.gilt === "string" && z.gilt ? z.gilt : null;
    return { art: "geaendert", alt: z.antwort === "nein" && gilt ? gilt : stand };
}

export function zustimmen(aktuell: string, jetzt: Date = new Date()): Zustimmung {
    return { stand: aktuell, antwort: "ja", am: jetzt.toISOString() };
}

export function ablehnen(aktuell: string, alt: string, jetzt: Date = new Date()): Zustimmung {
    return { stand: aktuell, antwort: "nein", am: jetzt.toISOString(), gilt: alt };
}

/** Within 24 pixels of the end counts as read to the end. */
export const ENDE_TOLERANZ_PX = 24;
export const amEnde = (scrollTop: number, clientHeight: number, scrollHeight: number) =>
    scrollTop + clientHeight >= scrollHeight - ENDE_TOLERANZ_PX;
