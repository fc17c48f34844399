// The kinds of files with their symbols, names, colours and search words, and the small text and count
// functions the world and its overlay share.
import type { OrdnerInsel } from "./typen";

export interface ArtZeile {
    art: string;
    symbol: string;
    einzahl: string;
    mehrzahl: string;
    /** Seeds an island's look. */
    thema: string;
    farbe: number;
    such: RegExp;
}

export const dateiArten: readonly ArtZeile[] = [
    { art: "video", symbol: "🎬", einzahl: "Video", mehrzahl: "Videos", thema: "Film Video", farbe: 0xff7a7a, such: /video|film|clip|mp4|mov/i },
    { art: "bild", symbol: "🖼️", einzahl: "Bild", mehrzahl: "Bilder", thema: "Foto Bild Kunst", farbe: 0x7fd6ff, such: /bild|foto|photo|image|jpg|png|webp/i },
    { art: "audio", symbol: "🎵", einzahl: "Audiodatei", mehrzahl: "Audio", thema: "Musik Klang", farbe: 0xc9a0ff, such: /audio|musik|music|ton|sound|song|lied|mp3|wav/i },
    { art: "text", symbol: "📄", einzahl: "Dokument", mehrzahl: "Dokumente", thema: "Buch Wissen Notiz", farbe: 0xffe9a8, such: /dokument|text|pdf|brief|doc/i },
    { art: "tabelle", symbol: "📊", einzahl: "Tabelle", mehrzahl: "Tabellen", thema: "Arbeit Büro", farbe: 0x8ff0b0, such: /tabelle|excel|numbers|csv/i },
    { art: "praesentation", symbol: "📽️", einzahl: "Präsentation", mehrzahl: "Präsentationen", thema: "Projekt Arbeit", farbe: 0xffb36b, such: /präsentation|praesentation|keynote|folien|ppt/i },
    { art: "code", symbol: "💻", einzahl: "Code-Datei", mehrzahl: "Code", thema: "Code Labor Technik", farbe: 0x7dffb0, such: /code|html|programm|skript|script/i },
    { art: "archiv", symbol: "📦", einzahl: "Archiv", mehrzahl: "Archive", thema: "Haus Lager", farbe: 0xd8b48a, such: /archiv|zip|backup/i },
    { art: "programm", symbol: "⚙️", einzahl: "Programm", mehrzahl: "Programme", thema: "Technik Werk", farbe: 0xb8c4d6, such: /programm|app|installer/i },
    { art: "sonst", symbol: "📎", einzahl: "Datei", mehrzahl: "Weitere Dateien", thema: "Fels Reise", farbe: 0xaab4c8, such: /datei/i },
];

const SONST = dateiArten.at(-1)!;

/** The row of a kind word; unknown kinds get the row of "sonst". */
export const artZeile = (art: string): ArtZeile => dateiArten.find((z) => z.art === art) ?? SONST;

/** Count and the singular or plural name: "1 Bild", "3 Bilder". */
export const anzahlText = (anzahl: number, art: string): string => `${anzahl} ${anzahl === 1 ? artZeile(art).einzahl : artZeile(art).mehrzahl}`;

/** Decimal units: "1,5 GB", "12 MB", "3 KB", "999 Byte". */
export function groesseText(bytes: number): string {
    if (bytes >= 1e9) return `${(bytes / 1e9).toFixed(1).replace(".", ",")} GB`;
    if (bytes >= 1e6) return `${Math.round(bytes / 1e6)} MB`;
    if (bytes >= 1e3) return `${Math.round(bytes / 1e3)} KB`;
    return `${bytes} Byte`;
}

const MONATE = ["Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"];

/** "3. März 2025" in local time; "—" for 0. */
export function datumText(ms: number): string {
    if (ms === 0) return "—";
    const d = new Date(ms);
    return `${d.getDate()}. ${MONATE[d.getMonth()]} ${d.getFullYear()}`;
}

/** German digit grouping for the counts of files and folders: 12.345. */
export const zahlText = (n: number): string => String(Math.round(n)).replace(/\B(?=(\d{3})+(?!\d))/g, ".");

/** The kind with the most files below the island, "sonst" left out; null when there is none. */
export function hauptArt(insel: Pick<OrdnerInsel, "typen">): string | null {
    let beste: string | null = null;
    let hoch = 0;
    for (const z of dateiArten) {
        if (z.art === "sonst") continue;
        const n = insel.typen[z.art] ?? 0;
        if (n > hoch) {
            hoch = n;
            beste = z.art;
        }
    }
    return beste;
}

/** The island's domes: its own kinds with at least one file, most first, five at most. */
export function kuppelArten(insel: Pick<OrdnerInsel, "direkt">): { art: string; anzahl: number }[] {
    return Object.entries(insel.direkt)
        .filter(([, n]) => n >= 1)
        .map(([art, anzahl]) => ({ art, anzahl }))
        .sort((a, b) => b.anzahl - a.anzahl)
        .slice(0, 5);
}

/** The kinds counted below the island, most first. */
export const typenListe = (insel: Pick<OrdnerInsel, "typen">): { art: string; anzahl: number }[] =>
    Object.entries(insel.typen)
        .filter(([, n]) => n > 0)
        .map(([art, anzahl]) => ({ art, anzahl }))
        .sort((a, b) => b.anzahl - a.anzahl);
