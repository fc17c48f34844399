// The farm island in its embedded form for the island map: the same ground, house, scenery and places as the
// game, with the places' signs hidden and without lights, sky, cloud islands or neighbour islands of its own.
import * as THREE from "three";
import { baueHofSzene } from "./szene";
import { bodenHoehe } from "./welt";

export interface HofEingebettet {
    /** The farm island at full size (the map scales it by 0.5): HofWelt's ground, house, scenery and HofOrte
     *  with the places' signs hidden; no lights, sky, cloud islands or neighbour islands of its own. */
    gruppe: THREE.Group;
    /** Height of the meadow's centre at full size (so the map can place it at 0.12 after scaling). */
    wieseHoehe: number;
    /** Per-frame step (seconds since start, frame delta); `ruhig` true: nothing moves. */
    schritt(zeit: number, dt: number, ruhig: boolean): void;
    /** Frees geometries, materials and textures. */
    dispose(): void;
}

export function baueHofEingebettet(): HofEingebettet {
    const s = baueHofSzene({ schilder: false, inseln: false, trailer: false });
    return {
        gruppe: s.gruppe,
        wieseHoehe: bodenHoehe(0, 0),
        schritt: (zeit, _dt, ruhig) => s.schritt(zeit, ruhig),
        dispose: () => s.dispose(),
    };
}
