// The main window's side of the desktop companion: its six settings (stored, pushed to the native side), the
// opacity in every window, switching it on at start, and serving the companion page's events: questions
// answered through the chat, counters, changed settings and the activity report.
import { emit, emitTo, invoke, listen, type UnlistenFn } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import { weiterleiten } from "../chat/chatEngine";
import { getSetting, setSetting } from "../daten/db";
import { addiereStatistik, leseStatistik } from "./miniStatistik";

export type Fangen = "leicht" | "mittel" | "schwer";
export type Tempo = "gemuetlich" | "normal" | "flink";

export interface MiniEinstellungen {
    abstand: number;
    groesse: number;
    beimStart: boolean;
    fangen: Fangen;
    tempo: Tempo;
    heimplatz: boolean;
}

export const MINI_STANDARD: MiniEinstellungen = {
    abstand: 26,
    groesse: 96,
    beimStart: false,
    fangen: "mittel",
    tempo: "normal",
    heimplatz: false,
};

/** The pointer speed (points per tick) that counts as a catch attempt. */
export const FANGEN_WERT: Readonly<Record<Fangen, number>> = { leicht: 9, mittel: 15, schwer: 24 };
export const TEMPO_WERT: Readonly<Record<Tempo, number>> = { gemuetlich: 0, normal: 0.5, flink: 1 };

const SCHLUESSEL: Readonly<Record<keyof MiniEinstellungen, string>> = {
    abstand: EINSTELLUNG.miniAbstand,
    groesse: EINSTELLUNG.miniGroesse,
    beimStart: EINSTELLUNG.miniBeimStart,
    fangen: EINSTELLUNG.miniFangen,
    tempo: EINSTELLUNG.miniTempo,
    heimplatz: EINSTELLUNG.miniHeimplatz,
};

export interface MiniUmgebung {
    lesen: (key: string) => Promise<string | null>;
    schreiben: (key: string, value: string) => Promise<void>;
    setzen: (args: Record<string, unknown>) => Promise<unknown>;
}

const standard: MiniUmgebung = {
    lesen: getSetting,
    schreiben: setSetting,
    setzen: (args) => invoke("mini_setzen", args),
};

let kopie: MiniEinstellungen = { ...MINI_STANDARD };

/** The main window's copy of the settings. */
export const miniKopie = (): MiniEinstellungen => ({ ...kopie });

function alsWert<K extends keyof MiniEinstellungen>(feld: K, text: string | null): MiniEinstellungen[K] {
    const s = MINI_STANDARD[feld];
    if (text === null) return s;
    if (typeof s === "boolean") return (text === "1") as MiniEinstellungen[K];
    if (typeof s === "number") {
        const n = Number(text);
        return (text.trim() !== "" && Number.isFinite(n) ? n : s) as MiniEinstellungen[K];
    }
    const erlaubt = feld === "fangen" ? FANGEN_WERT : TEMPO_WERT;
    return (Object.hasOwn(erlaubt, text) ? text : s) as MiniEinstellungen[K];
}

/** `mini_setzen` with only the given fields, mapped to the native side's numbers; failures are logged. */
export async function miniPushen(teil: Partial<MiniEinstellungen>, u: MiniUmgebung = standard): Promise<void> {
    const args: Record<string, unknown> = {};
    if (teil.abstand !== undefined) args.abstand = teil.abstand;
    if (teil.groesse !== undefined) args.groesse = teil.groesse;
    if (teil.fangen !== undefined) args.fangen = FANGEN_WERT[teil.fangen];
    if (teil.tempo !== undefined) args.flink = TEMPO_WERT[teil.tempo];
    if (teil.heimplatz !== undefined) args.heimplatz = teil.heimplatz;
    if (Object.keys(args).length === 0) return;
    await u.setzen(args).catch((e: unknown) => console.error("Mini-Einstellungen:", e));
}

/** Reads the six settings (a failed read counts as missing), keeps them and pushes them. */
export async function ladeMiniEinstellungen(u: MiniUmgebung = standard): Promise<MiniEinstellungen> {
    const felder = Object.keys(SCHLUESSEL) as (keyof MiniEinstellungen)[];
    const texte = await Promise.all(felder.map((f) => u.lesen(SCHLUESSEL[f]).catch(() => null)));
    const neu = { ...MINI_STANDARD } as Record<keyof MiniEinstellungen, unknown>;
    felder.forEach((f, i) => (neu[f] = alsWert(f, texte[i] ?? null)));
    kopie = neu as unknown as MiniEinstellungen;
    await miniPushen(kopie, u);
    return miniKopie();
}

function passt(feld: keyof MiniEinstellungen, v: unknown): boolean {
    const s = MINI_STANDARD[feld];
    if (typeof s === "number") return typeof v === "number" && Number.isFinite(v);
    if (typeof s === "boolean") return typeof v === "boolean";
    return typeof v === "string" && Object.hasOwn(feld === "fangen" ? FANGEN_WERT : TEMPO_WERT, v);
}

/** Merges into the copy, writes each given key, then pushes the given fields. */
export async function speichereMiniEinstellungen(teil: Partial<MiniEinstellungen>, u: MiniUmgebung = standard): Promise<void> {
    // Only values the settings accept: a stray word or number from another window is dropped.
    const gueltig: Partial<MiniEinstellungen> = {};
    for (const [f, v] of Object.entries(teil) as [keyof MiniEinstellungen, unknown][]) {
        if (!Object.hasOwn(SCHLUESSEL, f) || !passt(f, v)) continue;
        (gueltig as Record<string, unknown>)[f] = v;
    }
    kopie = { ...kopie, ...gueltig };
    for (const [f, v] of Object.entries(gueltig) as [keyof MiniEinstellungen, unknown][]) {
        await u
            .schreiben(SCHLUESSEL[f], typeof v === "boolean" ? (v ? "1" : "0") : String(v))
            .catch((e: unknown) => console.error("Mini-Einstellung speichern:", e));
    }
    await miniPushen(gueltig, u);
}

/** Keeps the companion beside the main window while the overview is open. */
export function miniBeistand(an: boolean): Promise<void> {
    return invoke("mini_beistand", { an }).then(
        () => undefined,
        (e: unknown) => console.error("Mini-Beistand:", e),
    );
}

// ---- switching on at start ----

export const BEIM_START_NACH_MS = 800;
export const BEIM_START_NACH_PROST_MS = 7000;

/** After the start: switches the companion on when `beimStart` is set (later while the toast plays). */
export async function miniBeimStart(prostSpielt: boolean, store: typeof useAppStore = useAppStore, u: MiniUmgebung = standard): Promise<void> {
    const e = await ladeMiniEinstellungen(u);
    if (!e.beimStart) return;
    setTimeout(
        () => void u.setzen({ an: true, figur: store.getState().companion || "quonda" }).catch((f: unknown) => console.error("Begleiter:", f)),
        prostSpielt ? BEIM_START_NACH_PROST_MS : BEIM_START_NACH_MS,
    );
}

// ---- the activity report ----

export interface AktionsBericht {
    text: string | null;
    sprache: string;
}

type Lage = Pick<ReturnType<typeof useAppStore.getState>, "actionPose" | "activity" | "language">;

export function aktionsSchluessel(s: Pick<Lage, "actionPose" | "activity">): string | null {
    const p = s.actionPose ?? "";
    if (p === "zeichnet") return "mini.akt.malt";
    if (p === "video") return "mini.akt.video";
    if (p.startsWith("singt")) return "mini.akt.musik";
    if (s.activity === "thinking") return "mini.akt.denkt";
    if (s.activity === "speaking") return "mini.akt.schreibt";
    return null;
}

export function aktionsBericht(s: Lage): AktionsBericht {
    const key = aktionsSchluessel(s);
    return { text: key ? translate(s.language, key) : null, sprache: s.language };
}

// ---- answering the companion's questions ----

export const BILDSCHIRM_FRAGE = "Was sehe ich hier? Beschreib kurz und hilfreich, was gerade auf meinem Bildschirm zu sehen ist.";
export const ANTWORT_TAKT_MS = 250;

export interface FrageUmgebung {
    store: typeof useAppStore;
    senden: (text: string, images?: string[]) => Promise<void>;
    bildschirm: () => Promise<[string, string]>;
    antworten: (payload: { id: string; text: string; fertig: boolean }) => Promise<void>;
}

const frageStandard = (): FrageUmgebung => ({
    store: useAppStore,
    senden: (text, images) => weiterleiten.onSend(text, images),
    bildschirm: () => invoke("capture_screen", { includeUi: false }),
    antworten: (p) => emitTo("mini", "mini-antwort", p),
});

/** Answers one "mini-frage" through the chat; always ends with `fertig`. */
export async function miniFrageBeantworten(p: unknown, u: FrageUmgebung = frageStandard()): Promise<void> {
    const { id, text, bildschirm } = (p ?? {}) as { id?: unknown; text?: unknown; bildschirm?: unknown };
    if (typeof id !== "string") return;
    const frage = typeof text === "string" ? text.trim() : "";
    const vorher = u.store.getState().messages.length;
    const neueste = () => {
        const neu = u.store.getState().messages.slice(vorher);
        for (let i = neu.length - 1; i >= 0; i--) if (neu[i]!.role === "assistant") return neu[i]!.content;
        return null;
    };
    let zuletzt: string | null = null;
    const takt = setInterval(() => {
        const inhalt = neueste();
        if (inhalt === null || inhalt === zuletzt) return;
        zuletzt = inhalt;
        u.antworten({ id, text: inhalt, fertig: false }).catch(() => {});
    }, ANTWORT_TAKT_MS);
    try {
        if (bildschirm === true) {
            const [bild, pfad] = await u.bildschirm();
            if (pfad) u.store.getState().setPendingShot(pfad);
            await u.senden(frage || BILDSCHIRM_FRAGE, [bild]);
        } else {
            await u.senden(frage);
        }
    } catch (e) {
        console.error("Mini-Frage fehlgeschlagen:", e);
    } finally {
        clearInterval(takt);
        await u.antworten({ id, text: neueste() ?? "", fertig: true }).catch((e: unknown) => console.error("Mini-Antwort:", e));
    }
}

// ---- the events ----

function zahl(v: unknown): number {
    return typeof v === "number" && Number.isFinite(v) ? v : 0;
}

/** Sets up the companion's events and the activity report once; returns the removal. */
export function miniEreignisse(store: typeof useAppStore = useAppStore): () => void {
    let letzter = "";
    const aktionSenden = (immer: boolean) => {
        const bericht = aktionsBericht(store.getState());
        const json = JSON.stringify(bericht);
        if (!immer && json === letzter) return;
        letzter = json;
        emitTo("mini", "mini-aktion", bericht).catch(() => {});
    };
    const zaehlerSenden = () =>
        leseStatistik()
            .then((s) => emit("mini-zaehler", s))
            .catch((e: unknown) => console.error("Mini-Zähler:", e));

    const handler: Record<string, (payload: unknown) => void> = {
        "mini-frage": (p) => void miniFrageBeantworten(p),
        "mini-statistik": (p) => {
            const s = (p ?? {}) as Record<string, unknown>;
            addiereStatistik(zahl(s.pixel), zahl(s.faenge), zahl(s.pirouetten), zahl(s.flug)).catch((e: unknown) =>
                console.error("Mini-Statistik:", e),
            );
        },
        "mini-zaehler-frage": () => void zaehlerSenden(),
        "mini-mass": (p) => {
            if (p && typeof p === "object") void speichereMiniEinstellungen(p as Partial<MiniEinstellungen>);
        },
        "mini-bereit": () => aktionSenden(true),
    };
    let weg = false;
    const abmelden: UnlistenFn[] = [];
    for (const [name, h] of Object.entries(handler)) {
        void listen(name, (e) => h(e.payload)).then((fn) => (weg ? fn() : abmelden.push(fn)));
    }
    aktionSenden(true);
    const abo = store.subscribe(() => aktionSenden(false));
    return () => {
        weg = true;
        abo();
        for (const fn of abmelden) fn();
    };
}
