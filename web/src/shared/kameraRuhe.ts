// When a 3D scene's picture has come to rest: eased values that snap onto their goal once the rest of the way
// is below what a pixel shows, and a watcher that compares each frame's camera and moving parts with the last
// frame's, so the scene can say "at rest" once, when it happens, instead of on every frame.

/** `ist` eased towards `soll` by the share `anteil`, landing on `soll` once less than `grenze` is left. */
export function annaehern(ist: number, soll: number, anteil: number, grenze: number): number {
    const neu = ist + (soll - ist) * anteil;
    return Math.abs(soll - neu) < grenze ? soll : neu;
}

/**
 * Compares what a frame shows (a list of numbers: the camera's matrices, the moving parts) with the frame
 * before. `schritt` answers true on the frame on which the scene comes to rest or starts to move, the only
 * frames on which its report changes; `ruht` holds once `FRAMES` frames in a row were the same.
 */
export class Ruhewaechter {
    static readonly FRAMES = 2;
    private letzte: number[] = [];
    private gleich = 0;
    ruht = false;

    schritt(werte: readonly number[]): boolean {
        const same = werte.length === this.letzte.length && werte.every((w, i) => w === this.letzte[i]);
        this.letzte = [...werte];
        this.gleich = same ? this.gleich + 1 : 0;
        const ruht = this.gleich >= Ruhewaechter.FRAMES;
        if (ruht === this.ruht) return false;
        this.ruht = ruht;
        return true;
    }

    /** Something the watcher cannot see changed (a new layout, a resize): the next frames decide anew. */
    stoeren(): void {
        this.gleich = 0;
        this.letzte = [];
    }
}
