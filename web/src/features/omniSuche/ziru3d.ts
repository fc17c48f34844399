// Whether Ziru is drawn as the 3D figure rather than the flat sprite, and in which pose: the 3D figure is
// used while the chosen main figure is itself one of the 3D figures.
import { ist3D } from "../figur/bewegungen";
import type { UnterwegsZustand } from "./unterwegs";

/** What Ziru does beside the main figure (the `data-art` of its picture). */
export type PlatzArt = "liegt" | "trabt" | "steht" | "fliegt" | "schwebt";

/** The travelling Ziru is this much larger as the 3D figure than as the sprite. */
export const UNTERWEGS_3D_FAKTOR = 1.35;

export const ziruIn3D = (hauptFigur: string): boolean => ist3D(hauptFigur);

const PLATZ_POSE: Record<PlatzArt, string> = { liegt: "schlafen", trabt: "laeuft", steht: "steht", fliegt: "fliegen", schwebt: "fliegen" };

export const platzPose = (art: PlatzArt): string => PLATZ_POSE[art];

export const unterwegsPose = (zustand: UnterwegsZustand): string => (zustand === "fliegt" ? "fliegen" : zustand === "steht" ? "steht" : "laeuft");
