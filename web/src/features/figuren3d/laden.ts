// Loading the 3D models: each path once, shared by every caller, with the robots' walk and run clips made
// to play in place.
import type { AnimationClip, AnimationMixer, Group, Material, Object3D, SkinnedMesh } from "three";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import { FIGUREN, type Figur3D } from "./daten";

export interface Modell {
    szene: Group;
    clips: AnimationClip[];
}

/** One figure's copy of a model on the stage. */
export interface FigurKopie {
    readonly mixer: AnimationMixer;
    readonly szene: Object3D;
    readonly materialien: readonly Material[];
    readonly gruppe: Object3D;
}

/** Frees what a figure's copy made: the mixer's cache, its cloned materials and skeletons; takes it off the stage. */
export function kopieFreigeben(k: FigurKopie): void {
    k.mixer.stopAllAction();
    k.mixer.uncacheRoot(k.szene);
    for (const m of k.materialien) m.dispose();
    k.szene.traverse((o) => {
        const s = o as SkinnedMesh;
        if (s.isSkinnedMesh) s.skeleton.dispose();
    });
    k.gruppe.removeFromParent();
}

const geladen = new Map<string, Promise<Modell>>();

/** Takes the first key's x and z off every "Hips.position" track, so the clips play in place. */
export function anOrt(clips: AnimationClip[]): void {
    for (const clip of clips)
        for (const spur of clip.tracks) {
            if (spur.name !== "Hips.position" && !spur.name.endsWith(".Hips.position")) continue;
            const v = spur.values;
            if (v.length < 3) continue;
            const [x0, z0] = [v[0]!, v[2]!];
            for (let i = 0; i < v.length; i += 3) {
                v[i] = v[i]! - x0;
                v[i + 2] = v[i + 2]! - z0;
            }
        }
}

/** The loader; the tests replace it with one that parses the files from disk. */
export let modellQuelle = (pfad: string): Promise<Modell> =>
    new GLTFLoader().loadAsync(pfad).then((g) => ({ szene: g.scene, clips: g.animations }));

export function setModellQuelle(q: typeof modellQuelle): void {
    modellQuelle = q;
    geladen.clear();
}

function einmal(pfad: string): Promise<Modell> {
    let p = geladen.get(pfad);
    if (!p) {
        p = modellQuelle(pfad).then((m) => {
            anOrt(m.clips);
            return m;
        });
        // A failed load may be tried again by a later view.
        p.catch(() => geladen.delete(pfad));
        geladen.set(pfad, p);
    }
    return p;
}

/** A robot's model, loaded once per path. */
export const loadRobot = (figur: "lehrling" | "zora"): Promise<Modell> => einmal(FIGUREN[figur].modell);
export const ladeOmni = (): Promise<Modell> => einmal(FIGUREN.omni.modell);
export const ladeFigur = (figur: Figur3D) => (figur === "omni" ? ladeOmni() : loadRobot(figur));
