// The live view's motion at time t seconds: the island bobs and sways, clouds drift and wrap, the fire's
// light flickers, flames stretch, crystals glow and flag cloths swing.
import type * as THREE from "three";
import type { DioramaSzene } from "./himmel";

export interface Beweger {
    (t: number, dt: number): void;
}

export function bewegerBauen({ insel, wolken }: DioramaSzene): Beweger {
    const grund = insel.userData.grundDrehung as number;
    const lichter: THREE.PointLight[] = [];
    const flammen: { m: THREE.Object3D; x: number }[] = [];
    const kristalle: { m: THREE.Mesh; phase: number }[] = [];
    const tuecher: { m: THREE.Object3D; phase: number }[] = [];
    insel.updateMatrixWorld(true);
    insel.traverse((o) => {
        if (o.userData.feuerLicht) lichter.push(o as THREE.PointLight);
        if (o.userData.flamme) flammen.push({ m: o, x: o.getWorldPosition(o.position.clone()).x });
        if (typeof o.userData.glutPhase === "number") kristalle.push({ m: o as THREE.Mesh, phase: o.userData.glutPhase });
        if (typeof o.userData.wellenPhase === "number") tuecher.push({ m: o, phase: o.userData.wellenPhase });
    });
    return (t, dt) => {
        insel.position.y = 0.12 * Math.sin(0.6 * t);
        insel.rotation.y = grund + 0.22 * Math.sin(0.12 * t);
        for (const w of wolken) {
            w.mesh.position.x += w.tempo * dt;
            if (w.mesh.position.x > 10) w.mesh.position.x = -10;
        }
        for (const l of lichter) l.intensity = 3 + 0.5 * Math.sin(17 * t) + 0.4 * Math.sin(31 * t);
        for (const f of flammen) f.m.scale.y = 0.85 + 0.25 * Math.sin(13 * t + 7 * f.x);
        for (const k of kristalle) (k.m.material as THREE.MeshStandardMaterial).emissiveIntensity = 0.55 + 0.25 * Math.sin(1.6 * t + k.phase);
        for (const f of tuecher) f.m.rotation.y = 0.35 * Math.sin(3 * t + f.phase);
    };
}
