// The seam where the figures, their walkable ground and team play plug into the map: the ground built from
// the archipelago layout and the farm, and the figure team in its own scene group.
import * as THREE from "three";
import type { ArchipelagoLayout } from "../archipel/layout";
import { Gelaende, HOF_SCHEIBE, hofHindernisse, pfadeAusLayout } from "./team/gelaende";
import { KartenTeam } from "./team/KartenTeam";

export { KartenTeam } from "./team/KartenTeam";
export type { TeamTasten } from "./team/KartenTeam";

export function teamFuerKarte(layout: ArchipelagoLayout): { gelaende: Gelaende; team: KartenTeam; gruppe: THREE.Group } {
    const gelaende = new Gelaende({ pfade: pfadeAusLayout(layout), hof: HOF_SCHEIBE, hindernisse: hofHindernisse(), tiefste: layout.tiefste });
    const gruppe = new THREE.Group();
    const team = new KartenTeam({ gruppe, gelaende, flugRadius: layout.radius + 45 });
    return { gelaende, team, gruppe };
}
