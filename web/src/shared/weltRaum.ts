// The room the gallery takes at the world's right edge. The world's stage (its figure and navigation) moves
// left by half of it while the gallery is open, so the gallery never lies on a node, on the first visit too.

/** The gallery's width in a window `fensterBreite` pixels wide. */
export const galerieBreite = (fensterBreite: number): number => Math.round(Math.min(440, 0.34 * fensterBreite));

/** The width at the right edge that the open gallery keeps for itself: its width, its margin and a gap. */
export const galerieRaum = (fensterBreite: number): number => galerieBreite(fensterBreite) + 28;

/** The width of the world's stage, where its figure walks: the window less the open gallery's room. */
export const buehnenBreite = (fensterBreite: number, galerieOffen: boolean): number => fensterBreite - (galerieOffen ? galerieRaum(fensterBreite) : 0);
