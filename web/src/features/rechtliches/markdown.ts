// The small Markdown subset of the terms, parsed into blocks and inline pieces. The component builds elements
// from them; no text is ever handed to the page as HTML.

export type Stueck = { art: "text"; text: string } | { art: "fett"; text: string } | { art: "link"; text: string; href: string };

export interface Punkt {
    stuecke: Stueck[];
    unter: Punkt[];
}

export type Block =
    | { art: "ueberschrift"; stuecke: Stueck[] }
    | { art: "absatz"; stuecke: Stueck[] }
    | { art: "tabelle"; kopf: Stueck[][]; zeilen: Stueck[][][] }
    | { art: "liste"; punkte: Punkt[] };

const istListenZeile = (z: string) => /^\s*(\d+\.|-)\s/.test(z);
const istTrenner = (z: string) => /^[|\-\s:]+$/.test(z) && z.includes("-");

/** Bold runs and links inside one line. A link keeps only an http(s) address; any other stays plain text. */
export function inline(text: string): Stueck[] {
    const aus: Stueck[] = [];
    const muster = /\*\*(.+?)\*\*|\[([^\]]+)\]\(([^)\s]+)\)/g;
    let rest = 0;
    const textDazu = (t: string) => {
        if (!t) return;
        const letztes = aus[aus.length - 1];
        if (letztes?.art === "text") letztes.text += t;
        else aus.push({ art: "text", text: t });
    };
    for (let m = muster.exec(text); m; m = muster.exec(text)) {
        textDazu(text.slice(rest, m.index));
        if (m[1] !== undefined) aus.push({ art: "fett", text: m[1] });
        else if (/^https?:\/\//i.test(m[3]!)) aus.push({ art: "link", text: m[2]!, href: m[3]! });
        else textDazu(m[2]!);
        rest = m.index + m[0].length;
    }
    textDazu(text.slice(rest));
    return aus;
}

const zellen = (z: string) =>
    z
        .trim()
        .replace(/^\|/, "")
        .replace(/\|$/, "")
        .split("|")
        .map((c) => inline(c.trim()));

function liste(zeilen: string[]): Punkt[] {
    const punkte: Punkt[] = [];
    for (const z of zeilen) {
        const einzug = /^ */.exec(z)![0].length;
        const inhalt = z.trim().replace(/^(\d+\.|-)\s+/, "");
        const punkt: Punkt = { stuecke: inline(inhalt), unter: [] };
        const oben = punkte[punkte.length - 1];
        if (einzug >= 2 && oben) oben.unter.push(punkt);
        else punkte.push(punkt);
    }
    return punkte;
}

export function parse(text: string): Block[] {
    const zeilen = text.split("\n");
    const bloecke: Block[] = [];
    for (let i = 0; i < zeilen.length; ) {
        const z = zeilen[i]!;
        if (z.trim() === "" || z.trim() === "---") {
            i++;
        } else if (z.startsWith("## ")) {
            bloecke.push({ art: "ueberschrift", stuecke: inline(z.slice(3).trim()) });
            i++;
        } else if (z.startsWith("|")) {
            const lauf: string[] = [];
            while (i < zeilen.length && zeilen[i]!.startsWith("|")) lauf.push(zeilen[i++]!);
            const reihen = lauf.filter((r) => !istTrenner(r)).map(zellen);
            bloecke.push({ art: "tabelle", kopf: reihen[0] ?? [], zeilen: reihen.slice(1) });
        } else if (istListenZeile(z)) {
            const lauf: string[] = [];
            while (i < zeilen.length && istListenZeile(zeilen[i]!)) lauf.push(zeilen[i++]!);
            bloecke.push({ art: "liste", punkte: liste(lauf) });
        } else {
            bloecke.push({ art: "absatz", stuecke: inline(z.trim()) });
            i++;
        }
    }
    return bloecke;
}
