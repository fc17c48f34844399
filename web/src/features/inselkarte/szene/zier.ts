// The floating machinery under a diorama island: roots hanging from the rock, a rotor with a glowing ring,
// a ring of soft clouds and a cloud of dust; the node id seeds every choice.
import * as THREE from "three";
import { fnv1a } from "../../../shared/fnv";
import { glutTextur } from "./etikett";

/** The generator stepped from the node id's FNV-1a hash (mulberry32 steps, like the diorama generator). */
export function zierZufall(id: string): () => number {
    let t = fnv1a(id);
    return () => {
        t = (t + 1831565813) | 0;
        let n = Math.imul(t ^ (t >>> 15), 1 | t);
        n = (n + Math.imul(n ^ (n >>> 7), 61 | n)) ^ n;
        return ((n ^ (n >>> 14)) >>> 0) / 4294967296;
    };
}

export interface InselZier {
    gruppe: THREE.Group;
    schritt(dt: number, zeit: number): void;
    dispose(): void;
}

function wurzelGeometrie(form: number): THREE.BufferGeometry {
    const v = (form % 2 === 0 ? 1 : -1) * (0.6 + 0.25 * form);
    const kurve = new THREE.CatmullRomCurve3([
        new THREE.Vector3(0, 0, 0),
        new THREE.Vector3(0.5 * v, -0.5, 0.2),
        new THREE.Vector3(0.7 * v, -1.2, -0.15 * v),
        new THREE.Vector3(0.45 * v, -2 - 0.15 * form, 0.25),
    ]);
    const g = new THREE.TubeGeometry(kurve, 10, 0.16, 6, false);
    // Narrow towards the tip: 100 % at the rock, 20 % at the end.
    const pos = g.getAttribute("position") as THREE.BufferAttribute;
    const ringe = 11;
    const jeRing = pos.count / ringe;
    for (let i = 0; i < pos.count; i++) {
        const ring = Math.floor(i / jeRing);
        const k = ring / (ringe - 1);
        const mitte = kurve.getPointAt(Math.min(1, k));
        const f = 1 - 0.8 * k;
        pos.setXYZ(i, mitte.x + (pos.getX(i) - mitte.x) * f, mitte.y + (pos.getY(i) - mitte.y) * f, mitte.z + (pos.getZ(i) - mitte.z) * f);
    }
    g.computeVertexNormals();
    return g;
}

export function inselZier(id: string, leichter: boolean): InselZier {
    const r = zierZufall(id);
    const gruppe = new THREE.Group();
    const entsorgen: { dispose(): void }[] = [];
    const merk = <T extends { dispose(): void }>(x: T) => (entsorgen.push(x), x);

    const holz = merk(new THREE.MeshStandardMaterial({ color: "#5A3D26", roughness: 0.9, flatShading: true }));
    const formen = [0, 1, 2, 3].map((i) => merk(wurzelGeometrie(i)));
    const wurzeln = leichter ? 3 : 6;
    for (let k = 0; k < wurzeln; k++) {
        const w = new THREE.Mesh(formen[k % 4]!, holz);
        const a = (k / wurzeln) * 2 * Math.PI + 0.8 * r();
        const d = 1.9 + 0.7 * r();
        w.position.set(Math.cos(a) * d, -0.9 - 0.9 * r(), Math.sin(a) * d);
        w.rotation.y = -a + (r() - 0.5) * 0.6;
        w.scale.setScalar(0.8 + 0.6 * r());
        gruppe.add(w);
    }

    const metall = merk(new THREE.MeshStandardMaterial({ color: "#B8C4D8", metalness: 0.7, roughness: 0.35 }));
    const rotor = (y: number, x: number, z: number, groesse: number) => {
        const g = new THREE.Group();
        g.position.set(x, y, z);
        const welle = new THREE.Mesh(merk(new THREE.CylinderGeometry(0.08 * groesse, 0.08 * groesse, 0.8 * groesse, 8)), metall);
        const blaetter = new THREE.Group();
        const blattGeo = merk(new THREE.BoxGeometry(1.2 * groesse, 0.04, 0.22 * groesse));
        for (let i = 0; i < 3; i++) {
            const b = new THREE.Mesh(blattGeo, metall);
            b.position.x = 0.6 * groesse;
            const halter = new THREE.Group();
            halter.rotation.y = (i / 3) * 2 * Math.PI;
            halter.add(b);
            blaetter.add(halter);
        }
        blaetter.position.y = -0.4 * groesse;
        g.add(welle, blaetter);
        gruppe.add(g);
        return { g, blaetter };
    };
    const haupt = rotor(-3.75, 0, 0, 1);
    const ringMat = merk(new THREE.MeshBasicMaterial({ color: "#9FD8FF", transparent: true, opacity: 0.8, blending: THREE.AdditiveBlending, depthWrite: false }));
    const leuchtRing = new THREE.Mesh(merk(new THREE.TorusGeometry(1.4, 0.05, 6, 40)), ringMat);
    leuchtRing.rotation.x = Math.PI / 2;
    leuchtRing.position.y = -3.75;
    gruppe.add(leuchtRing);
    const hauptTempo = 9 + 4 * r();
    const kleine = leichter ? [] : [0, Math.PI].map((a) => ({ ...rotor(-1.9, Math.cos(a) * 2.5, Math.sin(a) * 2.5, 0.5), tempo: 12 + 6 * r() }));

    const glut = merk(glutTextur());
    const wolken = new THREE.Group();
    const wolkenMat = merk(new THREE.SpriteMaterial({ map: glut, color: "#FFFFFF", transparent: true, opacity: 0.5, depthWrite: false }));
    const nWolken = leichter ? 2 : 4;
    for (let i = 0; i < nWolken; i++) {
        const s = new THREE.Sprite(wolkenMat);
        const a = (i / nWolken) * 2 * Math.PI;
        const d = 2.8 + 1.4 * r();
        s.position.set(Math.cos(a) * d, -1.4 - 1.4 * r(), Math.sin(a) * d);
        s.scale.set(3.2 + 1.6 * r(), 1.6 + 0.6 * r(), 1);
        wolken.add(s);
    }
    gruppe.add(wolken);

    const nStaub = leichter ? 18 : 40;
    const lagen = new Float32Array(nStaub * 3);
    for (let i = 0; i < nStaub; i++) {
        const a = r() * 2 * Math.PI;
        const d = 2.4 + 2.6 * r();
        lagen.set([Math.cos(a) * d, -2.6 + 5.2 * r(), Math.sin(a) * d], i * 3);
    }
    const staubGeo = merk(new THREE.BufferGeometry());
    staubGeo.setAttribute("position", new THREE.BufferAttribute(lagen, 3));
    const staubMat = merk(new THREE.PointsMaterial({ color: "#FFE9B8", size: 0.2, map: glut, transparent: true, opacity: 0.65, blending: THREE.AdditiveBlending, depthWrite: false }));
    const staub = new THREE.Points(staubGeo, staubMat);
    gruppe.add(staub);
    const phase = r() * 6.28;

    return {
        gruppe,
        schritt(dt, zeit) {
            haupt.blaetter.rotation.y += hauptTempo * dt;
            leuchtRing.rotation.z += 2 * dt;
            for (const k of kleine) k.blaetter.rotation.y += k.tempo * dt;
            wolken.rotation.y += 0.04 * dt;
            staub.rotation.y -= 0.06 * dt;
            staubMat.opacity = 0.65 + 0.35 * Math.sin(2.4 * zeit + phase);
            staubMat.size = 0.17 + 0.07 * Math.sin(3.1 * zeit + phase);
        },
        dispose() {
            for (const d of entsorgen) d.dispose();
            gruppe.removeFromParent();
        },
    };
}
