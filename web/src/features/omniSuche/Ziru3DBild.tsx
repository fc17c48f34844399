// The 3D Ziru in a pose, with the standing sprite while its model loads; `onFehler` when the model fails.
import { Figur3DPlatz } from "../figur/Figur3DPlatz";
import { OMNI2D } from "../figuren3d/omni2d";

export function Ziru3DBild({ pose, onFehler }: { pose: string; onFehler: () => void }) {
    return (
        <Figur3DPlatz
            figur="omni"
            pose={pose}
            className="omni-3d-bild"
            ersatz={<img className="omni-3d-bild" src={OMNI2D.steht} alt="" draggable={false} />}
            onFehler={onFehler}
        />
    );
}
