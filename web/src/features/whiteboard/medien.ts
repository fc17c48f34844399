// Files that come onto the board: the dialog filters, whether a file is a sound or a video, a medium's title
// from its file name, and the moment of a video that becomes its still frame.
import { BILD_ENDUNGEN } from "../galerie/BildQuellePanel";

export const BILD_FILTER = { name: "Bilder", extensions: BILD_ENDUNGEN };
export const VIDEO_ENDUNGEN = ["mp4", "mov", "webm", "m4v"];
export const TON_ENDUNGEN = ["mp3", "m4a", "wav", "ogg", "flac"];
export const MEDIEN_FILTER = [
    { name: "Video", extensions: VIDEO_ENDUNGEN },
    { name: "Ton", extensions: TON_ENDUNGEN },
];
export const STARTBILD_FILTER = { name: "Bilder", extensions: ["png", "jpg", "jpeg", "webp"] };

const dateiName = (path: string): string => path.split(/[/\\]/).pop() ?? path;

/** The text after the last dot of the file name; none for a name that only starts with its dot. */
export function endung(path: string): string | null {
    const name = dateiName(path);
    const i = name.lastIndexOf(".");
    return i > 0 ? name.slice(i + 1).toLowerCase() : null;
}

/** A sound extension makes a sound, anything else a video. */
export const medienArt = (path: string): "audio" | "video" => (TON_ENDUNGEN.includes(endung(path) ?? "") ? "audio" : "video");

/** The file name without its extension, each run of "_" and "-" one blank. */
export function medienTitel(path: string): string {
    const name = dateiName(path);
    const i = name.lastIndexOf(".");
    const stamm = i > 0 ? name.slice(0, i) : name;
    return stamm.replace(/[_-]+/g, " ").trim();
}

/** The second the still frame is taken from: one second in, or half the clip when it is shorter. */
export const standbildZeit = (dauer: number): number => (Number.isFinite(dauer) && dauer > 0 ? Math.min(1, dauer / 2) : 0);

export const STANDBILD_QUALITAET = 0.82;
