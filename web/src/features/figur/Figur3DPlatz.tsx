// Where a 3D figure is shown: the 3D view, loaded the first time it is needed; its pose picture (or the
// silhouette) stands in until then.
import { lazy, Suspense, type ReactNode } from "react";
import type { Figur3D } from "../figuren3d/daten";

const Figur3DAnsicht = lazy(() => import("../figuren3d/ansicht/Figur3D"));

export function Figur3DPlatz(props: { figur: string; pose: string; onEnde?: () => void; ersatz: ReactNode; className?: string; onFehler?: () => void }) {
    return (
        <Suspense fallback={props.ersatz}>
            <Figur3DAnsicht figur={props.figur as Figur3D} pose={props.pose} onEnde={props.onEnde} onFehler={props.onFehler} className={props.className ?? "figur-bild"} />
        </Suspense>
    );
}
