// Looking for an update, telling the user in the chat, and downloading, installing and restarting with a
// progress bar.
import { errorText, process, updater } from "../../bridge";
import type { DownloadEvent, Update } from "../../bridge/updater";
import { t } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { jetztIso } from "../chat/chatEngine";

export const BALKEN_WEG_NACH_MS = 800;

export interface UpdateUmgebung {
    pruefen: () => Promise<(Update & { downloadPage?: string | null }) | null>;
    neuStarten: () => Promise<void>;
    store: typeof useAppStore;
    warten: (ms: number) => Promise<void>;
}

const standard: UpdateUmgebung = {
    pruefen: updater.check,
    neuStarten: process.relaunch,
    store: useAppStore,
    warten: (ms) => new Promise((fertig) => setTimeout(fertig, ms)),
};

function sagen(u: UpdateUmgebung, content: string): void {
    const s = u.store.getState();
    s.addMessage({ id: crypto.randomUUID(), role: "assistant", content, createdAt: jetztIso(), speaker: s.companion });
    s.setMode("open");
}

/** The announcement: the version, the notes when there are any, and what happens next. */
export function ankuendigung(version: string, notes: string | null): string {
    const teile = [t("update.found", { version })];
    if (notes && notes.trim()) teile.push(notes.trim());
    teile.push(t("update.loading"));
    return teile.join("\n\n");
}

export function fehlschlag(version: string, fehler: string, seite: string | null | undefined): string {
    const hand = seite ? t("update.byHandPage", { seite }) : t("update.byHand");
    return [t("update.failed", { version }), t("update.what", { fehler }), hand].join("\n\n");
}

let laeuft = false;

/** Looks for an update; `silent` says nothing when there is none or the check fails. */
export async function checkForUpdate(silent: boolean, u: UpdateUmgebung = standard): Promise<void> {
    if (laeuft) return;
    laeuft = true;
    const s = () => u.store.getState();
    let balken = false;
    try {
        let update: Awaited<ReturnType<UpdateUmgebung["pruefen"]>>;
        try {
            update = await u.pruefen();
        } catch (error) {
            const text = errorText(error);
            // NB: a build without an update server cannot know whether it is the newest: it says so when asked,
            // and that is no failure to log.
            if (text === t("nativ.keinUpdateServer")) {
                if (!silent) sagen(u, text);
                return;
            }
            console.error("Update-Prüfung fehlgeschlagen:", text);
            if (!silent) sagen(u, t("update.offline"));
            return;
        }
        if (!update) {
            if (!silent) sagen(u, t("update.none"));
            return;
        }
        sagen(u, ankuendigung(update.version, update.body));
        let gesamt = 0;
        let geladen = 0;
        const laden = t("update.downloading");
        try {
            await update.downloadAndInstall((e: DownloadEvent) => {
                balken = true;
                if (e.event === "Started") {
                    gesamt = e.data.contentLength ?? 0;
                    geladen = 0;
                    s().setGenProgress({ pct: 0, stage: laden });
                } else if (e.event === "Progress") {
                    geladen += e.data.chunkLength;
                    s().setGenProgress({ pct: gesamt > 0 ? Math.round((geladen / gesamt) * 100) : 0, stage: laden });
                } else if (e.event === "Finished") {
                    s().setGenProgress({ pct: 100, stage: t("update.restarting") });
                }
            });
        } catch (error) {
            const text = errorText(error);
            console.error("Update fehlgeschlagen:", text);
            sagen(u, fehlschlag(update.version, text, update.downloadPage));
            return;
        }
        await u.neuStarten();
    } finally {
        laeuft = false;
        // NB: the bar is shared with the Studio's generations; only our own is taken away.
        if (balken) {
            await u.warten(BALKEN_WEG_NACH_MS);
            s().setGenProgress(null);
        }
    }
}
