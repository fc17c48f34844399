// The seam where the figures, their walkable ground and team play plug into the map. Until team play exists
// the seam is empty: no figures, no hits, no deliveries.
import type * as THREE from "three";

export interface KartenTeam {
    /** The played figure's name, or null while nobody plays. */
    readonly held: string | null;
    update(dt: number, zeit: number): void;
    /** The figure's display name under the ray, or null. */
    figurUnter(strahl: THREE.Ray): string | null;
    /** Zora carries a note as a parcel; false when refused. */
    liefere(von: THREE.Vector3, nach: THREE.Vector3, text: string, beiAnkunft: () => void): boolean;
    readonly liefert: boolean;
    dispose(): void;
}

export const leeresTeam = (): KartenTeam => ({
    held: null,
    update() {},
    figurUnter: () => null,
    liefere: () => false,
    liefert: false,
    dispose() {},
});
