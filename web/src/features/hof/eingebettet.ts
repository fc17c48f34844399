// The farm island in its embedded form, for the island map's centre.
// Stand-in until the farm lands: a green disc with a small house.
import * as THREE from "three";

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
    const gruppe = new THREE.Group();
    const wieseGeo = new THREE.CylinderGeometry(70, 62, 6, 48);
    const wieseMat = new THREE.MeshStandardMaterial({ color: "#5E9A3E", roughness: 0.9, flatShading: true });
    const wiese = new THREE.Mesh(wieseGeo, wieseMat);
    wiese.position.y = -3;
    const hausGeo = new THREE.BoxGeometry(10, 8, 12);
    const hausMat = new THREE.MeshStandardMaterial({ color: "#B5533C", roughness: 0.85, flatShading: true });
    const haus = new THREE.Mesh(hausGeo, hausMat);
    haus.position.set(-14, 4, -10);
    gruppe.add(wiese, haus);
    return {
        gruppe,
        wieseHoehe: 0,
        schritt() {},
        dispose() {
            wieseGeo.dispose();
            wieseMat.dispose();
            hausGeo.dispose();
            hausMat.dispose();
        },
    };
}
