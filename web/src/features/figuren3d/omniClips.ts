// Ziru's derived clips, built once from the model's ground and flight clips: the ground walk with folded
// wings, and the flight split into wings with body and legs with head, ears and tail.
import * as THREE from "three";

export const RUHE_ANTEIL = 0.375;

const knochenName = (spur: THREE.KeyframeTrack) => THREE.PropertyBinding.parseTrackName(spur.name).nodeName ?? "";

/** Legs, head, ears and tail: the parts the flight clip and the walk share out between them. */
export function istGlied(name: string): boolean {
    return /^(R_)?(back|front)leg\d*$/.test(name) || name === "head" || name === "headend" || /^(R_)?earend$/.test(name) || name.startsWith("tail");
}
export const istFluegel = (name: string) => name.startsWith("wing_");

/** A track held at one moment of its clip. */
export function eingefroren(spur: THREE.KeyframeTrack, zeit: number, dauer: number): THREE.KeyframeTrack {
    const werte = spur.createInterpolant().evaluate(zeit).slice() as Float32Array;
    const n = werte.length;
    const doppelt = new Float32Array(2 * n);
    doppelt.set(werte, 0);
    doppelt.set(werte, n);
    const Art = spur.constructor as new (name: string, times: number[], values: Float32Array) => THREE.KeyframeTrack;
    return new Art(spur.name, [0, dauer], doppelt);
}

export interface OmniClips {
    boden: THREE.AnimationClip;
    ruhe: THREE.AnimationClip;
    luftFluegel: THREE.AnimationClip;
    luftKoerper: THREE.AnimationClip;
    luftSchweben: THREE.AnimationClip;
    luftStrecken: THREE.AnimationClip;
}

/** Finds the ground clip ("gehen" or "walk", else the first) and the flight clip ("flieg" or "fly"). */
export function quellClips(clips: THREE.AnimationClip[]) {
    const gehen = clips.find((c) => /gehen|walk/i.test(c.name)) ?? clips[0];
    const flug = clips.find((c) => /flieg|fly/i.test(c.name));
    return { gehen, flug };
}

export function ableiten(clips: THREE.AnimationClip[]): OmniClips | null {
    const { gehen, flug } = quellClips(clips);
    if (!gehen || !flug) return null;
    const fRuhe = RUHE_ANTEIL * flug.duration;
    const gRuhe = RUHE_ANTEIL * gehen.duration;
    // Ground: no armature tracks and no hip scale; the hips about the flight clip's first hip place; wings
    // folded as the flight clip holds them at rest.
    const flugHip = flug.tracks.find((s) => s.name.endsWith("Hips.position"));
    const boden: THREE.KeyframeTrack[] = [];
    for (const s of gehen.tracks) {
        const n = knochenName(s);
        if (n === "Armature" || (n === "Hips" && s.name.endsWith(".scale")) || istFluegel(n)) continue;
        if (n === "Hips" && s.name.endsWith(".position") && flugHip) {
            const c = s.clone();
            const v = c.values;
            const mittel = [0, 0, 0];
            const k = v.length / 3;
            for (let i = 0; i < v.length; i++) mittel[i % 3]! += v[i]! / k;
            for (let i = 0; i < v.length; i++) v[i] = flugHip.values[i % 3]! + (v[i]! - mittel[i % 3]!);
            boden.push(c);
        } else boden.push(s.clone());
    }
    for (const s of flug.tracks) if (istFluegel(knochenName(s))) boden.push(eingefroren(s, fRuhe, gehen.duration));
    const nurFlug = (glied: boolean) => flug.tracks.filter((s) => istGlied(knochenName(s)) === glied && knochenName(s) !== "Armature").map((s) => s.clone());
    const gehenGlieder = gehen.tracks.filter((s) => istGlied(knochenName(s)));
    return {
        boden: new THREE.AnimationClip("Boden", gehen.duration, boden),
        ruhe: new THREE.AnimationClip("Ruhe", flug.duration, flug.tracks.map((s) => eingefroren(s, fRuhe, flug.duration))),
        luftFluegel: new THREE.AnimationClip("LuftFluegel", flug.duration, nurFlug(false)),
        luftKoerper: new THREE.AnimationClip("LuftKoerper", gehen.duration, gehenGlieder.map((s) => s.clone())),
        luftSchweben: new THREE.AnimationClip("LuftSchweben", flug.duration, nurFlug(true)),
        luftStrecken: new THREE.AnimationClip("LuftStrecken", gehen.duration, gehenGlieder.map((s) => eingefroren(s, gRuhe, gehen.duration))),
    };
}
