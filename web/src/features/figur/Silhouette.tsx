// The puppet's outline in the figure's colour: what a figure shows while its pictures are still to come.
import { css, figurFarbe } from "../../shared/figurFarben";

// Drawn on the pictures' 384 × 512 canvas, standing on the same foot line (20 px above the bottom).
const UMRISS =
    "M192 62 a90 88 0 1 1 -0.1 0 Z " +
    "M140 262 C120 300 112 360 128 398 C140 418 244 418 256 398 C272 360 264 300 244 262 Z " +
    "M150 400 h30 v78 a14 14 0 0 1 -14 14 h-24 a12 12 0 0 1 8 -14 Z " +
    "M204 400 h30 v78 a12 12 0 0 1 8 14 h-24 a14 14 0 0 1 -14 -14 Z " +
    "M134 282 C112 300 98 326 92 350 a16 16 0 1 0 22 10 C122 340 134 320 146 306 Z " +
    "M250 282 C272 300 286 326 292 350 a16 16 0 1 1 -22 10 C262 340 250 320 238 306 Z";

export function Silhouette({ figur }: { figur: string }) {
    const farbe = figurFarbe(figur);
    return (
        <svg className="figur-bild silhouette" viewBox="0 0 384 512" aria-hidden="true">
            <path d={UMRISS} fill={css(farbe, 0.55)} stroke={css(farbe)} strokeWidth={6} strokeLinejoin="round" />
        </svg>
    );
}
