// The diorama's materials: matt, flat-shaded standard surfaces unless a part glows or is unlit.
import * as THREE from "three";

export type Farbe = THREE.ColorRepresentation;

export function matt(farbe: Farbe, extra: THREE.MeshStandardMaterialParameters = {}): THREE.MeshStandardMaterial {
    return new THREE.MeshStandardMaterial({ color: farbe, roughness: 0.85, metalness: 0.02, flatShading: true, ...extra });
}

export const unbeleuchtet = (farbe: Farbe, extra: THREE.MeshBasicMaterialParameters = {}) => new THREE.MeshBasicMaterial({ color: farbe, ...extra });

export const hsl = (h: number, s: number, l: number) => new THREE.Color().setHSL(h, s, l);

export function teil(geometrie: THREE.BufferGeometry, material: THREE.Material, x = 0, y = 0, z = 0): THREE.Mesh {
    const m = new THREE.Mesh(geometrie, material);
    m.position.set(x, y, z);
    return m;
}
