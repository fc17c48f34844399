// A video's still frame: the clip is loaded muted, set to its moment, drawn onto a canvas and encoded as JPEG;
// the native side keeps the picture beside the area's media and the medium gets it as its cover.
import { convertFileSrc, invoke } from "../../bridge";
import type { BoardMedia } from "../daten/inhalte";
import { coverSetzen } from "./ablegen";
import { STANDBILD_QUALITAET, standbildZeit } from "./medien";

const LADE_LIMIT_MS = 20_000;

/** The frame at the still frame's moment as Base64 JPEG (no "data:" prefix). */
export function standbildLesen(path: string): Promise<string> {
    return new Promise((gut, schlecht) => {
        const v = document.createElement("video");
        let fertig = false;
        // The frame is read first: emptying the element forgets its picture.
        const ende = (f: () => void) => {
            if (fertig) return;
            fertig = true;
            clearTimeout(uhr);
            f();
            v.removeAttribute("src");
            v.load();
        };
        const uhr = setTimeout(() => ende(() => schlecht("Zeitüberschreitung beim Laden des Videos")), LADE_LIMIT_MS);
        v.muted = true;
        v.preload = "auto";
        v.crossOrigin = "anonymous";
        v.onerror = () => ende(() => schlecht(`Video nicht lesbar (${v.error?.code ?? "?"})`));
        v.onloadedmetadata = () => {
            v.currentTime = standbildZeit(v.duration);
        };
        v.onseeked = () =>
            ende(() => {
                try {
                    const c = document.createElement("canvas");
                    c.width = v.videoWidth || 320;
                    c.height = v.videoHeight || 180;
                    (c.getContext("2d") as CanvasRenderingContext2D).drawImage(v, 0, 0, c.width, c.height);
                    gut(c.toDataURL("image/jpeg", STANDBILD_QUALITAET).split(",")[1] ?? "");
                } catch (e) {
                    schlecht(e);
                }
            });
        v.src = convertFileSrc(path);
    });
}

/** Takes a video's still frame and makes it the medium's cover; failures are logged. */
export async function standbildSetzen(m: Pick<BoardMedia, "id" | "nodeId" | "path" | "title">): Promise<void> {
    try {
        const b64 = await standbildLesen(m.path);
        const cover = await invoke("save_media_cover", { nodeId: m.nodeId, base64Png: b64 });
        await coverSetzen(m, cover, "Standbild speichern:");
    } catch (e) {
        console.error("Standbild speichern:", e);
    }
}
