// Bringing things onto the board of the open area: a picture or a medium from the computer, a pasted picture,
// a painted cover for a sound, and a look at the screen with an optional question to Quonda.
import { dialog, invoke } from "../../bridge";
import { useAppStore } from "../../store/appStore";
import { weiterleiten } from "../chat/chatEngine";
import { addAreaImage } from "../daten/db";
import type { BoardMedia } from "../daten/inhalte";
import { dateiname } from "../galerie/eintraege";
import { bereichsBilderNeuLaden } from "../galerie/wachsen";
import { anfragen } from "../studio/auftraege";
import { bildAblegen, coverSetzen, medienAblegen, notizAblegen } from "./ablegen";
import { BILD_FILTER, MEDIEN_FILTER, medienArt, medienTitel } from "./medien";
import { standbildSetzen } from "./standbild";
import { aktuellerBereich, tx } from "./tafel";

const text = (e: unknown): string => (typeof e === "string" ? e : e instanceof Error ? e.message : String(e));

/** The open area, or an error the popover shows. */
function bereich(): { id: string; label: string } {
    const b = aktuellerBereich();
    if (!b) throw tx("wb.onlyInArea");
    return b;
}

/** "＋ Bild vom Rechner importieren": answers false when the dialog was cancelled. */
export async function bildImportieren(): Promise<boolean> {
    const b = bereich();
    const src = await dialog.open({ filters: [BILD_FILTER] });
    if (typeof src !== "string" || !src) return false;
    try {
        const path = await invoke("import_image", { nodeId: b.id, src });
        await addAreaImage(b.id, path, dateiname(src), "imported");
        await bereichsBilderNeuLaden(b.id);
        bildAblegen(path, b.id);
        return true;
    } catch (e) {
        console.error("Bild-Import:", e);
        throw text(e);
    }
}

/** A picture pasted as Base64 PNG. */
export async function bildEinfuegen(base64Png: string): Promise<void> {
    const b = aktuellerBereich();
    if (!b) return;
    try {
        const path = await invoke("import_image_bytes", { nodeId: b.id, base64Png });
        await addAreaImage(b.id, path, tx("chat.pastedImage"), "imported");
        await bereichsBilderNeuLaden(b.id);
        bildAblegen(path, b.id);
    } catch (e) {
        console.error("Bild-Einfügen:", e);
    }
}

/** "＋ Video/Ton vom Rechner importieren": a sound extension makes a sound, anything else a video with its
 * still frame. Answers false when the dialog was cancelled. */
export async function medienImportieren(): Promise<boolean> {
    const b = bereich();
    const src = await dialog.open({ filters: MEDIEN_FILTER });
    if (typeof src !== "string" || !src) return false;
    let m: BoardMedia | null;
    try {
        const path = await invoke("import_media", { nodeId: b.id, src });
        m = medienAblegen({ path, mediaType: medienArt(src), title: medienTitel(src) }, b.id);
    } catch (e) {
        console.error("Medien-Import:", e);
        throw text(e);
    }
    if (m && m.mediaType === "video") void standbildSetzen(m);
    return true;
}

/** "wb.paintCover": the Studio paints an album cover for a sound; a Studio that is not running is an error. */
export async function coverMalen(m: Pick<BoardMedia, "id" | "nodeId" | "title">): Promise<void> {
    let laeuft: boolean;
    try {
        laeuft = (await invoke("studio_status")).running;
    } catch (e) {
        console.error("Cover malen:", e);
        throw text(e);
    }
    if (!laeuft) throw tx("wb.studioNotRunning");
    try {
        const a = anfragen.tonCover(m.title, m.nodeId);
        const path = (await invoke(a.cmd, a.args as never)) as string;
        await coverSetzen(m, path, "Cover malen:");
    } catch (e) {
        console.error("Cover malen:", e);
        throw text(e);
    }
}

const ANTWORT_ZEICHEN = 600;

/** A look at the screen onto the board; with a question, Quonda's answer becomes a blue note beside it. */
export async function blickAufsBoard(frage: string, status: (key: string) => void): Promise<void> {
    const b = bereich();
    try {
        status("wb.screenBusy");
        const [base64, scratch] = await invoke("capture_screen", { includeUi: false });
        if (!scratch) throw tx("wb.noPicture");
        const path = await invoke("keep_screenshot", { path: scratch });
        await addAreaImage(b.id, path, tx("action.screenshot"), "screenshot");
        await bereichsBilderNeuLaden(b.id);
        const bild = bildAblegen(path, b.id);
        const f = frage.trim();
        if (!f || !bild) return;
        status("wb.screenAsking");
        await weiterleiten.onSend(f, [base64]);
        const antwort = [...useAppStore.getState().messages].reverse().find((m) => m.role === "assistant");
        if (!antwort?.content) return;
        notizAblegen({ text: [...antwort.content].slice(0, ANTWORT_ZEICHEN).join(""), color: "blue", x: bild.x + bild.w + 30, y: bild.y, w: 260, h: 220 });
    } catch (e) {
        console.error("Bildschirm aufs Whiteboard:", e);
        throw tx("wb.screenFail", { fehler: text(e) });
    }
}
