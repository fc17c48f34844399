// The merge of one phone request: the phone's islands and messages into the active profile's database, and the
// desktop's islands and answered messages back, with the per-island bookkeeping that decides which side's
// change wins.
//
// Invariants:
//   1. Only islands take part: nodes of type "branch" under "n-inseln". A phone id that names any other
//      existing node is skipped; the phone's "start" is the start island, which the phone never changes.
//   2. A phone change is applied only when it is later than the last change recorded for that island.
//   3. A message is inserted at most once: its id is a hash of its fields, and an equal message in the same
//      conversation (role, time, content) counts as present.
//   4. A user message goes to the phone only together with the figure's answer that follows it.
import type { OrbitNode } from "../../store/types";
import { farbeVomHandy, farbeZumHandy } from "./farben";
import { handyNachrichtId } from "./kennung";

export const INSELN = "n-inseln";
export const START_INSEL = "n-startinsel";

/** The database steps of a merge; the product's are SQL on the active profile, tests keep them in memory. */
export interface SyncDaten {
    knoten(): Promise<OrbitNode[]>;
    inselAendern(id: string, f: { label: string; icon: string; color: string }): Promise<void>;
    inselAnlegen(n: OrbitNode): Promise<void>;
    gespraechAnlegen(titel: string): Promise<string>;
    gespraechVerknuepfen(nodeId: string, conversationId: string): Promise<void>;
    nachrichtDa(id: string, conversationId: string, role: string, createdAt: string, content: string): Promise<boolean>;
    nachrichtEinfuegen(m: { id: string; conversationId: string; role: string; content: string; createdAt: string; speaker: string | null }): Promise<void>;
    /** The conversation's "user" and "assistant" messages by creation time. */
    nachrichten(conversationId: string): Promise<{ role: string; content: string; createdAt: string; speaker: string | null }[]>;
    einstellung(key: string): Promise<string | null>;
    einstellungSetzen(key: string, value: string): Promise<void>;
    profilName(): Promise<string>;
}

export interface InselFuerHandy {
    id: string;
    name: string;
    icon: string;
    farbe: number;
    geaendert: number;
}

export interface NachrichtFuerHandy {
    insel: string;
    figur: string;
    rolle: "du" | "figur";
    text: string;
    zeit: number;
}

export interface Antwort {
    jetzt: number;
    inseln: InselFuerHandy[];
    nachrichten: NachrichtFuerHandy[];
    profil: string;
}

export interface LetzterAbgleich {
    zeit: number;
    vomHandy: number;
    vomHandyInseln: number;
    zumHandy: number;
    zumHandyInseln: number;
}

type Meta = Record<string, { g: number; s: string }>;

/** The bookkeeping: a map without prototype, so no island id can reach `Object.prototype`. */
export function metaLesen(text: string | null): Meta {
    const meta = Object.create(null) as Meta;
    if (!text) return meta;
    try {
        const roh: unknown = JSON.parse(text);
        if (typeof roh !== "object" || roh === null || Array.isArray(roh)) return meta;
        for (const [id, wert] of Object.entries(roh as Record<string, unknown>)) {
            const w = wert as { g?: unknown; s?: unknown } | null;
            if (w && typeof w.g === "number" && Number.isFinite(w.g) && typeof w.s === "string") meta[id] = { g: w.g, s: w.s };
        }
    } catch {
        // unreadable bookkeeping starts afresh
    }
    return meta;
}

const zuDesktop = (id: string): string => (id === "start" ? START_INSEL : id);
const zumHandy = (id: string): string => (id === START_INSEL ? "start" : id);
const text = (v: unknown): string => (typeof v === "string" ? v : "");
const zahl = (v: unknown): number => (typeof v === "number" && Number.isFinite(v) ? v : 0);
const signatur = (label: string, icon: string, farbe: string): string => `${label}|${icon}|${farbe}`;
const knotenSignatur = (n: OrbitNode): string => signatur(n.label, String(n.icon ?? ""), String(n.color ?? ""));
export const istInsel = (n: OrbitNode): boolean => n.type === "branch" && n.parentId === INSELN;

/** Milliseconds of a stored time; SQLite's "YYYY-MM-DD HH:MM:SS" is UTC. NaN when unreadable. */
export function zeitMs(createdAt: string): number {
    const sqlite = /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}(\.\d+)?$/.test(createdAt);
    return Date.parse(sqlite ? `${createdAt.replace(" ", "T")}Z` : createdAt);
}

function isoZeit(zeit: unknown): string | null {
    if (typeof zeit !== "number" || !Number.isFinite(zeit)) return null;
    const d = new Date(zeit);
    return Number.isNaN(d.getTime()) ? null : d.toISOString();
}

/** Merges one request body (already parsed). Throws on a database failure; what was written before stays. */
export async function abgleichen(anfrage: unknown, daten: SyncDaten, jetzt: number = Date.now()): Promise<{ antwort: Antwort; letzter: LetzterAbgleich }> {
    if (typeof anfrage !== "object" || anfrage === null || Array.isArray(anfrage)) throw "Die Anfrage ist kein JSON-Objekt.";
    const a = anfrage as { inseln?: unknown; nachrichten?: unknown; seit?: unknown };
    const inseln = Array.isArray(a.inseln) ? a.inseln : [];
    const nachrichten = Array.isArray(a.nachrichten) ? a.nachrichten : [];
    const seit = zahl(a.seit);

    const meta = metaLesen(await daten.einstellung("sync_meta"));
    let knoten = await daten.knoten();
    const inselMitId = (id: string) => knoten.find((k) => k.id === id && (istInsel(k) || k.id === START_INSEL));

    // 1. The phone's islands.
    for (const roh of inseln) {
        const i = (roh ?? {}) as { id?: unknown; name?: unknown; icon?: unknown; farbe?: unknown; geaendert?: unknown };
        if (typeof i.id !== "string" || !i.id) continue;
        const id = zuDesktop(i.id);
        if (id === START_INSEL) continue;
        const farbe = farbeVomHandy(i.farbe);
        const sig = signatur(text(i.name), text(i.icon), farbe);
        const geaendert = zahl(i.geaendert);
        const da = knoten.find((k) => k.id === id);
        if (da) {
            if (!istInsel(da)) continue;
            if (geaendert > (meta[id]?.g ?? 0) && sig !== knotenSignatur(da)) {
                await daten.inselAendern(id, { label: text(i.name), icon: text(i.icon), color: farbe });
                meta[id] = { g: geaendert, s: sig };
            }
            continue;
        }
        knoten = await daten.knoten();
        if (knoten.some((k) => k.id === id)) continue;
        const geschwister = knoten.filter((k) => k.parentId === INSELN).map((k) => (typeof k.position === "number" ? k.position : 0));
        const position = geschwister.length ? Math.max(...geschwister) + 1 : 1;
        const neu: OrbitNode = { id, parentId: INSELN, label: text(i.name), type: "branch", icon: text(i.icon), color: farbe, position, world: null, conversationId: null, tag: null };
        await daten.inselAnlegen(neu);
        const gespraech = await daten.gespraechAnlegen(text(i.name));
        await daten.gespraechVerknuepfen(id, gespraech);
        meta[id] = { g: geaendert || jetzt, s: sig };
        knoten = await daten.knoten();
    }

    // 2. The phone's messages.
    for (const roh of nachrichten) {
        const m = (roh ?? {}) as { insel?: unknown; text?: unknown; zeit?: unknown; rolle?: unknown; figur?: unknown };
        knoten = await daten.knoten();
        if (typeof m.insel !== "string" || !m.text || typeof m.text !== "string") continue;
        const zeit = isoZeit(m.zeit);
        if (!zeit) continue;
        const ziel = inselMitId(zuDesktop(m.insel));
        if (!ziel) continue;
        let gespraech = typeof ziel.conversationId === "string" ? ziel.conversationId : null;
        if (!gespraech) {
            gespraech = await daten.gespraechAnlegen(ziel.label);
            await daten.gespraechVerknuepfen(ziel.id, gespraech);
        }
        const role = m.rolle === "du" ? "user" : "assistant";
        const id = handyNachrichtId(m);
        if (await daten.nachrichtDa(id, gespraech, role, zeit, m.text)) continue;
        const speaker = role === "assistant" ? (typeof m.figur === "string" ? m.figur : null) : null;
        await daten.nachrichtEinfuegen({ id, conversationId: gespraech, role, content: m.text, createdAt: zeit, speaker });
    }

    // 3. The desktop's islands.
    knoten = await daten.knoten();
    const desktopInseln = knoten.filter(istInsel);
    const inselnZumHandy: InselFuerHandy[] = desktopInseln.map((n) => {
        const sig = knotenSignatur(n);
        const bisher = meta[n.id];
        if (!bisher) meta[n.id] = { g: 1, s: sig };
        else if (bisher.s !== sig) meta[n.id] = { g: jetzt, s: sig };
        return { id: zumHandy(n.id), name: n.label, icon: String(n.icon ?? ""), farbe: farbeZumHandy(String(n.color ?? "")), geaendert: meta[n.id]!.g };
    });

    // 4. The desktop's answered messages.
    const nachrichtenZumHandy: NachrichtFuerHandy[] = [];
    for (const n of desktopInseln) {
        if (typeof n.conversationId !== "string" || !n.conversationId) continue;
        const insel = zumHandy(n.id);
        let wartend: { text: string; zeit: number }[] = [];
        for (const m of await daten.nachrichten(n.conversationId)) {
            const zeit = zeitMs(m.createdAt);
            if (m.role === "user") {
                wartend.push({ text: m.content, zeit });
                continue;
            }
            if (m.role !== "assistant") continue;
            const figur = m.speaker || "quonda";
            for (const u of wartend) if (u.zeit > seit) nachrichtenZumHandy.push({ insel, figur, rolle: "du", text: u.text, zeit: u.zeit });
            wartend = [];
            if (zeit > seit) nachrichtenZumHandy.push({ insel, figur, rolle: "figur", text: m.content, zeit });
        }
    }

    // 5. Bookkeeping and summary.
    await daten.einstellungSetzen("sync_meta", JSON.stringify(meta));
    const letzter: LetzterAbgleich = {
        zeit: jetzt,
        vomHandy: nachrichten.length,
        vomHandyInseln: inseln.length,
        zumHandy: nachrichtenZumHandy.length,
        zumHandyInseln: inselnZumHandy.length,
    };
    await daten.einstellungSetzen("sync_letzter", JSON.stringify(letzter));
    const profil = await daten.profilName().catch(() => "Profil");
    return { antwort: { jetzt, inseln: inselnZumHandy, nachrichten: nachrichtenZumHandy, profil: profil || "Profil" }, letzter };
}
