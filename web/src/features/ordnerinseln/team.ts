// Where the figure team plugs into the folder world: the world hands it the walkable ground and forwards keys,
// clicks and frames; until a team is registered the world runs without figures.
import type * as THREE from "three";

export interface OrdnerBoden {
    /** The islands as discs (x, y, z, radius); the root first, with its domes as obstacles. */
    scheiben: { x: number; y: number; z: number; radius: number }[];
    hindernisse: { x: number; z: number; radius: number }[];
    /** Where the apprentice, Zora and Ziru stand on the root island, all facing 0. */
    start: Record<"lehrling" | "zora" | "omni", { x: number; z: number }>;
}

export interface OrdnerTeam {
    readonly bereit: boolean;
    /** The figure being played, or null. */
    readonly held: string | null;
    boden(boden: OrdnerBoden): void;
    beitreten(figur: "lehrling" | "zora"): void;
    verlassen(): void;
    /** True when the key was taken. */
    taste(code: string, runter: boolean): boolean;
    laufeZu(ziel: THREE.Vector3): void;
    /** The played figure's beam origin (0.25 ahead, at 72 % of its height) and its position. */
    heldPunkt(): { kopf: THREE.Vector3; fuss: THREE.Vector3 } | null;
    schritt(dt: number, zeit: number, kamera: THREE.Camera): void;
    dispose(): void;
}

export type OrdnerTeamFabrik = (szene: THREE.Scene, beiBereit: () => void) => OrdnerTeam;

let fabrik: OrdnerTeamFabrik | null = null;

/** The team's module registers itself here once. */
export function ordnerTeamEintragen(f: OrdnerTeamFabrik): void {
    fabrik = f;
}

export const ordnerTeamFabrik = (): OrdnerTeamFabrik | null => fabrik;
