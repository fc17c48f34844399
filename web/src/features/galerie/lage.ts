// Where the world's gallery starts: below the chat bubble when the bubble reaches into the gallery's column,
// so the bubble's send button stays free; at its usual top when there is no room below.
import type { Kasten } from "../../shared/etiketten";

/** The least height the gallery keeps below the bubble; with less it stays at its usual top. */
export const MINDEST_HOEHE = 220;
const LUECKE = 12;
const RAND = 16;

/**
 * The gallery's top, given its usual box `galerie` and the chat bubble's box (null when none is shown) in a
 * window `fensterHoehe` pixels high.
 */
export function galerieOben(galerie: Kasten, chat: Kasten | null, fensterHoehe: number): number {
    if (!chat) return galerie.y;
    const nebeneinander = chat.x + chat.w <= galerie.x || chat.x >= galerie.x + galerie.w;
    if (nebeneinander || chat.y + chat.h <= galerie.y || chat.y >= fensterHoehe) return galerie.y;
    const unter = Math.round(chat.y + chat.h + LUECKE);
    return fensterHoehe - RAND - unter >= MINDEST_HOEHE ? unter : galerie.y;
}
