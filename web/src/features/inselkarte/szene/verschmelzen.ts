// Merges the still meshes of an island body that share a material into one mesh each: an island drawn in a
// handful of draw calls instead of dozens keeps the map smooth with many islands.
import * as THREE from "three";
import { mergeGeometries } from "three/examples/jsm/utils/BufferGeometryUtils.js";

export function verschmelzen(wurzel: THREE.Object3D): void {
    wurzel.updateMatrixWorld(true);
    const zurueck = new THREE.Matrix4().copy(wurzel.matrixWorld).invert();
    const gruppen = new Map<THREE.Material, THREE.Mesh[]>();
    wurzel.traverse((o) => {
        const m = o as THREE.Mesh;
        if (!m.isMesh || Array.isArray(m.material)) return;
        const liste = gruppen.get(m.material) ?? [];
        liste.push(m);
        gruppen.set(m.material, liste);
    });
    for (const [material, meshes] of gruppen) {
        if (meshes.length < 2) continue;
        const mitUv = meshes.every((m) => m.geometry.getAttribute("uv") !== undefined);
        const teile = meshes.map((m) => {
            const g = m.geometry.index ? m.geometry.toNonIndexed() : m.geometry.clone();
            for (const name of Object.keys(g.attributes)) if (name !== "position" && name !== "normal" && !(mitUv && name === "uv")) g.deleteAttribute(name);
            if (!g.getAttribute("normal")) g.computeVertexNormals();
            g.morphAttributes = {};
            g.applyMatrix4(new THREE.Matrix4().multiplyMatrices(zurueck, m.matrixWorld));
            return g;
        });
        const ganz = mergeGeometries(teile, false);
        teile.forEach((g) => g.dispose());
        if (!ganz) continue;
        for (const m of meshes) {
            m.geometry.dispose();
            m.removeFromParent();
        }
        wurzel.add(new THREE.Mesh(ganz, material));
    }
}
