// Where the figure team plugs into the folder world: the world hands it the walkable ground and forwards keys,
// clicks and frames; until a team is registered the world runs without figures.
import type * as THREE from "three";
import type { ArchipelagoLayout } from "../archipel/layout";

export type OrdnerFigur = "lehrling" | "zora" | "omni";

export interface OrdnerScheibe {
    /** The island's name, for the greeting when a figure steps onto it. */
    name: string;
    x: number;
    /** The lawn's height. */
    y: number;
    z: number;
    radius: number;
}

export interface OrdnerBoden {
    /** The islands as discs; the root first, at the centre, with its domes as obstacles. */
    scheiben: OrdnerScheibe[];
    hindernisse: { x: number; z: number; radius: number }[];
    /** Where the apprentice, Zora and Ziru stand on the root island, all facing 0. */
    start: Record<OrdnerFigur, { x: number; z: number }>;
    /** The pulled-in layout: its light paths (spiral, rings, links), its lowest point and its radius. */
    wege: Pick<ArchipelagoLayout, "spirale" | "spiraleY" | "ringe" | "spangen" | "tiefste" | "radius">;
}

/** What the world tells the team each frame. */
export interface OrdnerLage {
    /** The camera's turn: forward is (−sin yaw, −cos yaw). */
    yaw: number;
    /** Calm light effects or the system's wish for less motion. */
    ruhig: boolean;
    /** The islands' lawn heights this frame (they bob), in the order of `scheiben`. */
    hoehen: readonly number[];
    /** The root island's size while it grows in the intro (1 when grown): the figures on it grow with it. */
    wurzelMassstab: number;
    /** Where Ziru looks (the aimed or selected dome), or null. */
    blick: THREE.Vector3 | null;
    /** The world's intro runs. */
    intro: boolean;
}

export interface FigurOrt {
    x: number;
    y: number;
    z: number;
    fliegt: boolean;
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
    schritt(dt: number, zeit: number, kamera: THREE.Camera, lage: OrdnerLage): void;
    /** After the frame is drawn. */
    nachDemZeichnen(): void;
    /** Where the loaded figures are, for the world's state report. */
    orte(): Partial<Record<OrdnerFigur, FigurOrt>>;
    dispose(): void;
}

export type OrdnerTeamFabrik = (szene: THREE.Scene, beiBereit: () => void) => OrdnerTeam;

let fabrik: OrdnerTeamFabrik | null = null;

/** The team's module registers itself here once. */
export function ordnerTeamEintragen(f: OrdnerTeamFabrik): void {
    fabrik = f;
}

export const ordnerTeamFabrik = (): OrdnerTeamFabrik | null => fabrik;
