// Turns any text into plain German that the speech engine reads well (numbers, dates, times and amounts as
// words, abbreviations written out, English words respelt), splits texts into sentences and drops an answer's
// opening sentences that only repeat the question. Pure text functions, shared by both pages.

const EINER = [
    "null", "eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht", "neun",
    "zehn", "elf", "zwölf", "dreizehn", "vierzehn", "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn",
];
const ZEHNER = ["", "", "zwanzig", "dreißig", "vierzig", "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"];
const MONATE = [
    "Januar", "Februar", "März", "April", "Mai", "Juni",
    "Juli", "August", "September", "Oktober", "November", "Dezember",
];

const einer = (n: number, einForm: boolean): string => (n === 1 && einForm ? "ein" : EINER[n]!);

/** Words of 0 … 999; `einForm` says "ein" instead of "eins" for a final 1 (before "tausend"). */
export function unterTausend(n: number, einForm: boolean): string {
    const h = Math.floor(n / 100);
    const r = n % 100;
    let rest = "";
    if (r === 1 && einForm) rest = "ein";
    else if (r > 0 && r < 20) rest = EINER[r]!;
    else if (r >= 20) rest = (r % 10 > 0 ? einer(r % 10, true) + "und" : "") + ZEHNER[Math.floor(r / 10)]!;
    return (h > 0 ? einer(h, true) + "hundert" : "") + rest;
}

/** Cardinal words of a non-negative integer: 21 → "einundzwanzig", 1100 → "tausendeinhundert". */
export function zahlwort(n: number): string {
    if (n === 0) return "null";
    const teile: string[] = [];
    let rest = n;
    for (const [einheit, eine, viele] of [[1e9, "eine Milliarde", "Milliarden"], [1e6, "eine Million", "Millionen"]] as const) {
        const u = Math.floor(rest / einheit);
        if (u > 0) {
            teile.push(u === 1 ? eine : `${zahlwort(u)} ${viele}`);
            rest -= u * einheit;
        }
    }
    if (rest > 0) {
        const t = Math.floor(rest / 1000);
        const r = rest % 1000;
        teile.push((t > 0 ? unterTausend(t, true) + "tausend" : "") + (r > 0 ? unterTausend(r, false) : ""));
    }
    // NB: only the number's very first "ein" goes ("tausendeinhundert", "eine Million einhunderttausend").
    return teile.join(" ").replace(/^ein(?=hundert|tausend)/, "");
}

/** The ordinal stem, to which endings attach: 1 → "erst", 8 → "acht", 20 → "zwanzigst". */
export function ordnungsStamm(n: number): string {
    const w = zahlwort(n);
    const m = n % 100;
    if (m === 1) return w.replace(/eins$/, "erst");
    if (m === 3) return w.replace(/drei$/, "dritt");
    if (m === 7) return w.replace(/sieben$/, "siebt");
    if (m === 8) return w;
    return w + (m >= 1 && m <= 19 ? "t" : "st");
}

/** Year words: 1984 → "neunzehnhundertvierundachtzig", other years as cardinal words. */
export function jahreswort(n: number): string {
    if (n >= 1100 && n <= 1999) return unterTausend(Math.floor(n / 100), false) + "hundert" + (n % 100 > 0 ? unterTausend(n % 100, false) : "");
    return zahlwort(n);
}

/** The ending of a date word after the text before it: "am" → "en", "die" → "e", else "er". */
export function kasusEndung(vorher: string): string {
    if (/(?:^|\s)(?:am|vom|zum|beim|bis\s+zum|seit\s+dem|ab\s+dem|dem)\s*$/i.test(vorher)) return "en";
    if (/(?:^|\s)(?:der|die|das)\s*$/i.test(vorher)) return "e";
    return "er";
}

const gross = (s: string): string => s.charAt(0).toUpperCase() + s.slice(1);
const ziffern = (s: string): string => s.replace(/\D/g, "").split("").join(" ");

// Each pattern must not follow a letter.
const ABKUERZUNGEN: [RegExp, string][] = [
    [/(?<!\p{L})z\.\s?b\./giu, "zum Beispiel"],
    [/(?<!\p{L})d\.\s?h\./giu, "das heißt"],
    [/(?<!\p{L})u\.\s?a\./giu, "unter anderem"],
    [/(?<!\p{L})u\.\s?U\./gu, "unter Umständen"],
    [/(?<!\p{L})usw\./giu, "und so weiter"],
    [/(?<!\p{L})etc\./giu, "und so weiter"],
    [/(?<!\p{L})bzw\./giu, "beziehungsweise"],
    [/(?<!\p{L})ca\./giu, "circa"],
    [/(?<!\p{L})ggf\./giu, "gegebenenfalls"],
    [/(?<!\p{L})evtl\./giu, "eventuell"],
    [/(?<!\p{L})Nr\./gu, "Nummer"],
    [/(?<!\p{L})inkl\./giu, "inklusive"],
    [/(?<!\p{L})Dr\./gu, "Doktor"],
    [/(?<!\p{L})Prof\./gu, "Professor"],
    [/&/g, " und "],
    [/%/g, " Prozent"],
    [/€/g, " Euro"],
    [/°C/g, " Grad Celsius"],
    [/\+/g, " plus "],
    [/=/g, " gleich "],
];

/** First stage: other scripts, abbreviations, ranges, ellipses, Markdown marks, dashes and emoji. */
export function clean(text: string): string {
    let s = text.normalize("NFKC").replace(/[^\p{Script=Latin}\p{Script=Common}\p{Script=Inherited}]/gu, " ");
    for (const [muster, ersatz] of ABKUERZUNGEN) s = s.replace(muster, ersatz);
    s = s.replace(/(?<![\d.,\-–])([1-9]\d{0,3})\s*[-–]\s*([1-9]\d{0,3})(?![\d.,\-–])/g, "$1 bis $2");
    s = s.replace(/\s*(?:…|\.{2,})\s*(?=\p{L})/gu, ", ");
    s = s.replace(/\s*(?:…|\.{2,})/g, ".");
    s = s.replace(/[*_#`~>„“"»«]/g, "");
    s = s.replace(/\s*[—–]\s*/g, ", ");
    return s.replace(/[\p{Extended_Pictographic}\uFE0F]/gu, "");
}

const MONATS_MUSTER = MONATE.join("|");

/** The ten number rules, in order; each sees the result of the one before. */
export function zahlenAusschreiben(text: string): string {
    let s = text;
    // Phone numbers: digit by digit.
    s = s.replace(/(?<![\d.,])0\d{2,5}(?:[ /-]?\d{2,}){1,3}(?![\d,]|\.\d)/g, (m) => ziffern(m));
    // Enumerations at the start of a line.
    s = s.replace(/^([ \t]*)(\d{1,2})\.[ \t]+(?=\S)/gm, (_m, einzug: string, n: string) => `${einzug}${gross(ordnungsStamm(Number(n)))}ens, `);
    // Numeric dates.
    s = s.replace(/(?<![\d.])(\d{1,2})\.(\d{1,2})\.(?:(\d{4}|\d{2})(?!\d)|(?!\d))/g, (m, t: string, mo: string, jahr: string | undefined, pos: number, ganz: string) => {
        const tag = Number(t);
        const monat = Number(mo);
        if (tag < 1 || tag > 31 || monat < 1 || monat > 12) return m;
        const endung = kasusEndung(ganz.slice(0, pos));
        let wort = `${ordnungsStamm(tag)}${endung} ${gross(ordnungsStamm(monat))}${endung}`;
        if (jahr !== undefined) wort += ` ${jahreswort(Number(jahr))}`;
        else if (/^[^\S\n]*(?:\n|$)/.test(ganz.slice(pos + m.length))) wort += ".";
        return wort;
    });
    // Day with a month name.
    s = s.replace(new RegExp(`(?<![\\d.])(\\d{1,2})\\.(\\s+)(${MONATS_MUSTER})`, "g"), (_m, t: string, luecke: string, monat: string, pos: number, ganz: string) =>
        `${ordnungsStamm(Number(t))}${kasusEndung(ganz.slice(0, pos))}${luecke}${monat}`);
    // Times.
    s = s.replace(/(?<![\d:])(0?\d|1\d|2[0-3]):([0-5]\d)(?:\s*Uhr)?(?![\d:])/g, (_m, h: string, min: string) =>
        `${zahlwort(Number(h))} Uhr` + (Number(min) > 0 ? ` ${zahlwort(Number(min))}` : ""));
    // Amounts in euro.
    s = s.replace(/(?<![\d.,])(\d{1,3}(?:\.\d{3})+|\d{1,12}),(\d{2})\s*Euro(?!\p{L})/gu, (_m, ganz: string, cent: string) =>
        `${zahlwort(Number(ganz.replace(/\./g, "")))} Euro` + (Number(cent) > 0 ? ` ${zahlwort(Number(cent))}` : ""));
    // Decimal numbers.
    s = s.replace(/(?<![\d.,])(\d{1,12}),(\d+)(?![\d.,])/g, (_m, a: string, b: string) => `${zahlwort(Number(a))} Komma ${ziffern(b)}`);
    // Points as thousands separators.
    s = s.replace(/(?<![\d.,])\d{1,3}(?:\.\d{3}){1,4}(?!\d|[.,]\d)/g, (m) => zahlwort(Number(m.replace(/\./g, ""))));
    // Years after a word that announces one.
    s = s.replace(/(?<![\p{L}\p{N}])(jahre?|seit|bis|von|anno)(\s+)(1[1-9]\d\d)(?!\d|[.,]\d)/giu, (_m, wort: string, luecke: string, jahr: string) =>
        `${wort}${luecke}${jahreswort(Number(jahr))}`);
    // Remaining integers.
    s = s.replace(/(?<![\d.,:])\d{1,12}(?![\d:]|[.,]\d)/g, (m) => {
        if (m.length > 1 && m.startsWith("0")) return m;
        if (m.length > 6 && !/^\d0+$/.test(m)) return m;
        return zahlwort(Number(m));
    });
    return s;
}

const WORT_VOR = "(?<![\\p{L}\\p{N}])";
const WORT_NACH = "(?![\\p{L}\\p{N}])";
const AUSSPRACHE: [RegExp, string][] = (
    [
        ["hey+", "Hay"],
        ["ok", "Okay"],
        ["da(?=\\s+(?:bist|bin|sind|seid)(?![\\p{L}\\p{N}]))", "daaa"],
        ["meeting(s?)", "Mieting$1"],
        ["feedback(s?)", "Fiedbäck$1"],
        ["browser(s?)", "Brauser$1"],
        ["chat(s?)", "Tschätt$1"],
        ["chatten", "tschätten"],
        ["gechattet", "getschättet"],
        ["app(s?)", "Äpp$1"],
        ["laptop(s?)", "Läptop$1"],
        ["software", "Softwähr"],
        ["online", "Onlein"],
        ["cloud(s?)", "Klaud$1"],
        ["smartphone(s?)", "Smartfohn$1"],
        ["workshop(s?)", "Wörkschop$1"],
        ["start-?up(s?)", "Startapp$1"],
        ["live", "laif"],
        ["game(s?)", "Gehm$1"],
        ["gamer(in|innen)?", "Gehmer$1"],
        ["feature(s?)", "Fietscher$1"],
        ["deadline(s?)", "Dedlein$1"],
        ["home-?office", "Hohmoffis"],
        ["streaming", "Striehming"],
        ["stream(s?)", "Striehm$1"],
        ["check(s|e|en|st|t)?", "Tscheck$1"],
        ["gecheckt", "getscheckt"],
        ["fake", "Fehk"],
        ["hotline(s?)", "Hottlein$1"],
        ["recycling", "Riseikling"],
        ["training(s?)", "Trehning$1"],
        ["burn-?out", "Börnaut"],
        ["smoothie(s?)", "Smuhsi$1"],
        ["brownie(s?)", "Brauni$1"],
        ["cookie(s?)", "Kucki$1"],
        ["selfie(s?)", "Selfi$1"],
        ["backup(s?)", "Bäckapp$1"],
        ["hashtag(s?)", "Häschtäg$1"],
        ["usb", "Uh-Es-Beh"],
    ] as const
).map(([muster, ersatz]) => [new RegExp(WORT_VOR + muster + WORT_NACH, "giu"), ersatz]);

/** Respells English words the way a German speaker says them. */
export function aussprache(text: string): string {
    let s = text;
    for (const [muster, ersatz] of AUSSPRACHE) s = s.replace(muster, ersatz);
    return s;
}

/** The full preparation of a text for the speech engine. */
export function speakable(text: string): string {
    return aussprache(zahlenAusschreiben(clean(text))).replace(/\s+/g, " ").trim();
}

/** The sentences of a text; "." right after a digit ("3. Oktober", "Version 2.") does not end one. */
export function sentences(text: string): string[] {
    const s = clean(text);
    const saetze: string[] = [];
    let satz = "";
    for (let i = 0; i < s.length; i++) {
        const c = s[i]!;
        if (c === "\n") {
            if (satz.trim()) saetze.push(satz);
            satz = "";
            continue;
        }
        satz += c;
        if ((c === "." || c === "!" || c === "?") && (i === s.length - 1 || /\s/.test(s[i + 1]!))) {
            if (c === "." && i > 0 && /\d/.test(s[i - 1]!)) continue;
            saetze.push(satz);
            satz = "";
        }
    }
    if (satz.trim()) saetze.push(satz);
    return saetze.map((x) => x.trim()).filter((x) => /[\p{L}\p{N}]/u.test(x));
}

/** The sentences of a growing text that will not change any more. */
export function finishedSentences(text: string): string[] {
    const alle = sentences(text);
    if (alle.length === 0) return [];
    const letzter = alle[alle.length - 1]!;
    const zurueck = alle.length >= 2 && letzter.replace(/\s/g, "").length < 3 ? 2 : 1;
    return alle.slice(0, alle.length - zurueck);
}

const normal = (s: string): string =>
    s.toLowerCase().replace(/[^\p{L}\p{N}\s]/gu, " ").replace(/\s+/g, " ").trim();

/** How many leading sentences only repeat the question; with `eineBehalten` the last one never counts. */
export function echoCount(saetze: string[], frage: string, eineBehalten: boolean): number {
    const f = normal(frage);
    if (f.length < 8) return 0;
    const grenze = eineBehalten ? saetze.length - 1 : saetze.length;
    let n = 0;
    for (let i = 0; i < grenze; i++) {
        const s = normal(saetze[i]!.replace(/^\s*(?:du fragst|du sagst|du möchtest wissen|deine frage|frage)(?!\p{L})\s*:?\s*/iu, ""));
        const echo = s === "" || (s.length >= 6 && f.includes(s)) || s.includes(f);
        if (!echo) break;
        n++;
    }
    return n;
}

/** The answer without the opening sentences that repeat the question. */
export function withoutEcho(antwort: string, frage: string): string {
    const stuecke = antwort.split(/(?<=[.!?:])\s+/);
    const n = echoCount(stuecke, frage, true);
    if (n === 0) return antwort;
    return stuecke.slice(n).join(" ").trim() || antwort;
}
