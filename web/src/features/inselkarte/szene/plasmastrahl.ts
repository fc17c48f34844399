// The plasma beam: two winding strands of glowing points from a start to a target, with a glow and a ring
// where it lands; it eases in and out.
import * as THREE from "three";
import { glutTextur } from "./etikett";

const PUNKTE = 30;

export interface StrahlArt {
    ruhig: boolean;
    radius: number;
    kern?: string;
    rand?: string;
}

export class Plasmastrahl {
    readonly gruppe = new THREE.Group();
    private staerke = 0;
    private readonly von = new THREE.Vector3();
    private readonly bis = new THREE.Vector3();
    private readonly punkte: THREE.Points;
    private readonly glanz: THREE.Sprite;
    private readonly ring: THREE.Mesh<THREE.RingGeometry, THREE.MeshBasicMaterial>;
    private readonly glut = glutTextur();

    constructor() {
        const g = new THREE.BufferGeometry();
        g.setAttribute("position", new THREE.BufferAttribute(new Float32Array(2 * PUNKTE * 3), 3));
        g.setAttribute("color", new THREE.BufferAttribute(new Float32Array(2 * PUNKTE * 3), 3));
        this.punkte = new THREE.Points(g, new THREE.PointsMaterial({ size: 0.45, map: this.glut, vertexColors: true, transparent: true, depthTest: false, depthWrite: false, blending: THREE.AdditiveBlending }));
        this.punkte.renderOrder = 25;
        this.glanz = new THREE.Sprite(new THREE.SpriteMaterial({ map: this.glut, transparent: true, depthWrite: false, blending: THREE.AdditiveBlending }));
        this.ring = new THREE.Mesh(new THREE.RingGeometry(0.85, 1, 32), new THREE.MeshBasicMaterial({ transparent: true, depthWrite: false, blending: THREE.AdditiveBlending, side: THREE.DoubleSide }));
        this.ring.rotation.x = -Math.PI / 2;
        this.gruppe.add(this.punkte, this.glanz, this.ring);
        this.gruppe.visible = false;
    }

    update(sekunden: number, zeit: number, von: THREE.Vector3 | null, bis: THREE.Vector3 | null, art: StrahlArt): void {
        if (von && bis) {
            this.von.copy(von);
            this.bis.copy(bis);
            this.staerke = Math.min(1, this.staerke + 7 * sekunden);
        } else this.staerke = Math.max(0, this.staerke - 5 * sekunden);
        this.gruppe.visible = this.staerke >= 0.01;
        if (!this.gruppe.visible) return;
        const kern = new THREE.Color(art.kern ?? "#DFE9FF");
        const rand = new THREE.Color(art.rand ?? "#8F7BFF");
        const laenge = this.von.distanceTo(this.bis);
        const richtung = this.bis.clone().sub(this.von);
        const quer1 = new THREE.Vector3(0, 1, 0).cross(richtung).normalize();
        if (quer1.lengthSq() < 1e-6) quer1.set(1, 0, 0);
        const quer2 = richtung.clone().cross(quer1).normalize();
        const pos = this.punkte.geometry.getAttribute("position") as THREE.BufferAttribute;
        const col = this.punkte.geometry.getAttribute("color") as THREE.BufferAttribute;
        const reichweite = Math.min(1, 1.15 * this.staerke);
        const amp = art.ruhig ? 0 : Math.min(0.9, 0.12 * Math.sqrt(laenge));
        for (let strang = 0; strang < 2; strang++)
            for (let i = 0; i < PUNKTE; i++) {
                const k = (i / (PUNKTE - 1)) * reichweite;
                const phase = 7.5 * zeit + 11 * k + Math.PI * strang;
                const p = this.von.clone().lerp(this.bis, k);
                p.y += Math.sin(Math.PI * k) * Math.min(2.2, 0.07 * laenge) * this.staerke;
                p.addScaledVector(quer1, Math.cos(phase) * amp).addScaledVector(quer2, Math.sin(phase) * amp);
                pos.setXYZ(strang * PUNKTE + i, p.x, p.y, p.z);
                const hell = (0.25 + 0.75 * k) * this.staerke * (art.ruhig ? 1 : 0.7 + 0.3 * Math.sin(2 * phase));
                const c = strang === 0 ? kern : rand;
                col.setXYZ(strang * PUNKTE + i, c.r * hell, c.g * hell, c.b * hell);
            }
        pos.needsUpdate = true;
        col.needsUpdate = true;
        this.glanz.position.copy(this.bis);
        this.glanz.scale.setScalar(art.radius * 1.5 * (art.ruhig ? 1 : 1 + 0.12 * Math.sin(5 * zeit)));
        this.glanz.material.color.copy(rand);
        this.glanz.material.opacity = 0.55 * this.staerke;
        this.ring.position.copy(this.bis);
        this.ring.scale.setScalar(art.radius * (art.ruhig ? 1 : 0.9 + 0.18 * Math.sin(3.2 * zeit)));
        this.ring.material.color.copy(kern);
        this.ring.material.opacity = 0.75 * this.staerke;
    }

    dispose(): void {
        this.punkte.geometry.dispose();
        (this.punkte.material as THREE.Material).dispose();
        this.glanz.material.dispose();
        this.ring.geometry.dispose();
        this.ring.material.dispose();
        this.glut.dispose();
        this.gruppe.removeFromParent();
    }
}
