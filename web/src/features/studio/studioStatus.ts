// The Studio panel's logic: its status line, which elements it shows for a status, and the two steps that
// start the backend and wait for it before a generation.
import type { StudioStatus } from "../../bridge/commands";

/** The key of the bold status word. */
export function statusKey(s: StudioStatus | null): string {
    if (!s) return "st.checking";
    if (s.running) return "st.running";
    if (s.installed && s.model) return "st.stopped";
    if (s.installed) return "st.noModel";
    return "ui.notInstalled";
}

export type Element = "installieren" | "reparieren" | "stil" | "bildquelle" | "kataloge" | "starten" | "stoppen" | "ordner" | "bereit";

/** The panel's elements in their order, each under its condition (the message line is not among them). */
export function elemente(s: StudioStatus | null): Element[] {
    const e: Element[] = [];
    if (s && !s.installed) e.push("installieren");
    if (s?.installed && s.reparatur_noetig) e.push("reparieren");
    e.push("stil", "bildquelle");
    if (s?.installed) e.push("kataloge");
    if (s?.installed && s.model && !s.running) e.push("starten");
    if (s?.running) e.push("stoppen");
    e.push("ordner");
    if (s?.running) e.push("bereit");
    return e;
}

export interface PanelZustand {
    busy: boolean;
    meldung: string | null;
}

/**
 * A "studio-progress" event on the panel: its message goes to the message line; a final stage ("installed"
 * or "error") ends busy and asks for the status again.
 */
export function nachFortschritt(z: PanelZustand, p: { stage: string; message: string }): PanelZustand & { abfragen: boolean } {
    const ende = p.stage === "installed" || p.stage === "error";
    return { busy: ende ? false : z.busy, meldung: p.message, abfragen: ende };
}

export interface StartUmgebung {
    status: () => Promise<StudioStatus>;
    starten: () => Promise<unknown>;
    warten: (ms: number) => Promise<void>;
}

export const WARTE_RUNDEN = 90;
export const WARTE_MS = 2000;

async function warteBisLaeuft(u: StartUmgebung): Promise<boolean> {
    for (let i = 0; i < WARTE_RUNDEN; i++) {
        await u.warten(WARTE_MS);
        if ((await u.status().catch(() => null))?.running) return true;
    }
    return false;
}

/**
 * Brings the backend up for a generation: true when it runs, false when it could not be brought up. The
 * shared progress line shows `startText` meanwhile and is cleared at the end.
 */
export async function startenUndWarten(
    u: StartUmgebung,
    fortschritt: (p: { pct: number | null; stage: string } | null) => void,
    startText: string,
): Promise<boolean> {
    try {
        if ((await u.status()).running) return true;
        fortschritt({ pct: null, stage: startText });
        await u.starten();
        return await warteBisLaeuft(u);
    } catch (error) {
        console.error("Studio ließ sich nicht starten:", error);
        return false;
    } finally {
        fortschritt(null);
    }
}

export const NICHT_EINGERICHTET = "Das Bildstudio ist noch nicht eingerichtet — Einstellungen → Malen. Oder nimm den Weg über ChatGPT.";
export const STARTET = "Das Bildstudio startet …";
export const NICHT_ANGESPRUNGEN = "Das Bildstudio ist nicht angesprungen.";

/**
 * The figure editor's variant: false after telling the user (`zeigen`) that there is no Studio; true when it
 * runs; fails with a text when it does not come up.
 */
export async function startenUndWartenFigur(u: StartUmgebung, zeigen: (text: string) => void): Promise<boolean> {
    const s = await u.status();
    if (!s.installed) {
        zeigen(NICHT_EINGERICHTET);
        return false;
    }
    if (s.running) return true;
    zeigen(STARTET);
    await u.starten();
    if (await warteBisLaeuft(u)) return true;
    throw new Error(NICHT_ANGESPRUNGEN);
}
