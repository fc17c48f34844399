// Ziru's farm at the map's centre: the farm island's embedded form at half size, its meadow at 0.12, labelled
// "Rurar Odo".
import * as THREE from "three";
import { baueHofEingebettet } from "../../hof/eingebettet";
import { inselEtikett } from "./etikett";

export interface HofInsel {
    gruppe: THREE.Group;
    schritt(zeit: number, dt: number, ruhig: boolean): void;
    dispose(): void;
}

export function hofInsel(): HofInsel {
    const hof = baueHofEingebettet();
    const gruppe = new THREE.Group();
    hof.gruppe.scale.setScalar(0.5);
    hof.gruppe.position.y = 0.12 - 0.5 * hof.wieseHoehe;
    const etikett = inselEtikett("Rurar Odo", true, false);
    etikett.scale.set(14, 3.5, 1);
    etikett.position.y = 12;
    gruppe.add(hof.gruppe, etikett);
    return {
        gruppe,
        schritt: (zeit, dt, ruhig) => hof.schritt(zeit, dt, ruhig),
        dispose() {
            hof.dispose();
            etikett.material.map?.dispose();
            etikett.material.dispose();
            gruppe.removeFromParent();
        },
    };
}
