// The glowing light paths over the archipelago's lines (spiral, rings, bridges) with flowing dashes, and the
// little ships that travel them trailing glow points.
import * as THREE from "three";
import type { ArchipelagoLayout } from "../../archipel/layout";
import { schiffeAufSpirale } from "../karteRechnen";
import { glutTextur } from "./etikett";

const HUB = 0.35;
const SCHIFF_FARBEN = ["#FFD36B", "#8FD0FF", "#B59CFF", "#8AFFC1", "#FF9AD5"];
const SPUR = 9;
const SPUR_TAKT = 0.045;

type Punkt = THREE.Vector3;

function strichTextur(): THREE.CanvasTexture {
    const c = document.createElement("canvas");
    c.width = 64;
    c.height = 16;
    const ctx = c.getContext("2d")!;
    const quer = ctx.createLinearGradient(0, 0, 0, 16);
    quer.addColorStop(0, "rgba(255,255,255,0)");
    quer.addColorStop(0.5, "rgba(255,255,255,1)");
    quer.addColorStop(1, "rgba(255,255,255,0)");
    ctx.fillStyle = quer;
    ctx.fillRect(0, 0, 64, 16);
    ctx.globalCompositeOperation = "destination-in";
    const laengs = ctx.createLinearGradient(0, 0, 64, 0);
    laengs.addColorStop(0, "rgba(255,255,255,0.35)");
    laengs.addColorStop(0.3, "rgba(255,255,255,1)");
    laengs.addColorStop(0.6, "rgba(255,255,255,1)");
    laengs.addColorStop(1, "rgba(255,255,255,0.35)");
    ctx.fillStyle = laengs;
    ctx.fillRect(0, 0, 64, 16);
    const t = new THREE.CanvasTexture(c);
    t.wrapS = THREE.RepeatWrapping;
    return t;
}

/** A flat ribbon of the given width along the points, with u running along its length. */
function band(punkte: readonly Punkt[], breite: number): THREE.BufferGeometry {
    const pos: number[] = [];
    const uv: number[] = [];
    const index: number[] = [];
    let laenge = 0;
    for (let i = 0; i < punkte.length; i++) {
        const p = punkte[i]!;
        const a = punkte[Math.max(0, i - 1)]!;
        const b = punkte[Math.min(punkte.length - 1, i + 1)]!;
        const dx = b.x - a.x;
        const dz = b.z - a.z;
        const d = Math.hypot(dx, dz) || 1;
        const nx = (-dz / d) * (breite / 2);
        const nz = (dx / d) * (breite / 2);
        if (i > 0) laenge += p.distanceTo(punkte[i - 1]!);
        pos.push(p.x + nx, p.y, p.z + nz, p.x - nx, p.y, p.z - nz);
        uv.push(laenge / 3, 0, laenge / 3, 1);
        if (i > 0) {
            const k = 2 * i;
            index.push(k - 2, k - 1, k, k - 1, k + 1, k);
        }
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.Float32BufferAttribute(pos, 3));
    g.setAttribute("uv", new THREE.Float32BufferAttribute(uv, 2));
    g.setIndex(index);
    return g;
}

function kreis(x: number, y: number, z: number, r: number): Punkt[] {
    const n = Math.max(24, Math.round(r * 6));
    return Array.from({ length: n + 1 }, (_, i) => new THREE.Vector3(x + Math.cos((i / n) * 2 * Math.PI) * r, y + HUB, z + Math.sin((i / n) * 2 * Math.PI) * r));
}

class Bahn {
    readonly laengen: number[] = [0];
    constructor(readonly punkte: Punkt[]) {
        for (let i = 1; i < punkte.length; i++) this.laengen.push(this.laengen[i - 1]! + punkte[i]!.distanceTo(punkte[i - 1]!));
    }
    get laenge() {
        return this.laengen.at(-1)!;
    }
    bei(s: number, ziel: THREE.Vector3): THREE.Vector3 {
        const l = Math.min(this.laenge, Math.max(0, s));
        let i = 1;
        while (i < this.laengen.length - 1 && this.laengen[i]! < l) i++;
        const a = this.laengen[i - 1]!;
        const t = (l - a) / Math.max(1e-6, this.laengen[i]! - a);
        return ziel.lerpVectors(this.punkte[i - 1]!, this.punkte[i]!, t);
    }
}

interface Schiff {
    mesh: THREE.Mesh;
    bahn: Bahn;
    art: "spirale" | "ring" | "spange";
    s: number;
    richtung: number;
    tempo: number;
    pause: number;
    halte: number[];
    spur: THREE.Vector3[];
    spurUhr: number;
}

export class LichtVerkehr {
    readonly gruppe = new THREE.Group();
    private readonly baender: { mesh: THREE.Mesh<THREE.BufferGeometry, THREE.MeshBasicMaterial>; alpha: number; puls: boolean }[] = [];
    private readonly schiffe: Schiff[] = [];
    private readonly strich = strichTextur();
    private readonly glut = glutTextur();
    private readonly spurPunkte: THREE.Points;
    private helligkeit = 1;
    private readonly vorher = new THREE.Vector3();

    constructor(
        layout: ArchipelagoLayout,
        private ruhig: boolean,
        private readonly wenigerBewegung: boolean,
        zufall: () => number = Math.random,
    ) {
        const spirale = new Bahn(layout.spirale.map(([x, z], i) => new THREE.Vector3(x, (layout.spiraleY[i] ?? 0) + HUB, z)));
        const baender: [Punkt[], number, string, number, boolean][] = [];
        if (spirale.punkte.length > 1) baender.push([spirale.punkte, 1.5, "#9FB8FF", 0.78, true]);
        const ringBahnen: Bahn[] = [];
        for (const r of layout.ringe) {
            const k = kreis(r.x, r.y, r.z, r.radius);
            baender.push([k, 0.7, "#8FD0FF", 0.5, false]);
            ringBahnen.push(new Bahn(k));
            if (Math.abs(r.y - r.yEltern) > 0.5) baender.push([kreis(r.x, r.yEltern, r.z, r.radius), 0.7, "#8FD0FF", 0.5, false]);
        }
        const spangenBahnen: Bahn[] = [];
        for (const s of layout.spangen) {
            const a = new THREE.Vector3(s.vonX, s.vonY + HUB, s.vonZ);
            const b = new THREE.Vector3(s.bisX, s.bisY + HUB, s.bisZ);
            baender.push([[a, b], 0.42, "#C9B6FF", 0.34, false]);
            spangenBahnen.push(new Bahn(Array.from({ length: 13 }, (_, i) => new THREE.Vector3().lerpVectors(a, b, i / 12))));
        }
        for (const [punkte, breite, farbe, alpha, puls] of baender) {
            const tex = this.strich;
            const mesh = new THREE.Mesh(
                band(punkte, breite),
                new THREE.MeshBasicMaterial({ color: farbe, map: tex, transparent: true, opacity: alpha, blending: THREE.AdditiveBlending, depthWrite: false, side: THREE.DoubleSide }),
            );
            mesh.renderOrder = 2;
            this.baender.push({ mesh, alpha, puls });
            this.gruppe.add(mesh);
        }

        const kegel = new THREE.ConeGeometry(0.32, 1, 8);
        kegel.rotateX(Math.PI / 2);
        const schiff = (bahn: Bahn, art: Schiff["art"], s: number, tempo: number, halte: number[] = []) => {
            const mesh = new THREE.Mesh(kegel, new THREE.MeshBasicMaterial({ color: SCHIFF_FARBEN[this.schiffe.length % SCHIFF_FARBEN.length] }));
            this.gruppe.add(mesh);
            const start = bahn.bei(s, new THREE.Vector3());
            mesh.position.copy(start);
            this.schiffe.push({ mesh, bahn, art, s, richtung: 1, tempo, pause: 0, halte, spur: Array.from({ length: SPUR }, () => start.clone()), spurUhr: 0 });
        };
        if (spirale.punkte.length > 1) {
            const ebene0 = layout.plaetze.filter((p) => p.tiefe === 0).length;
            // Where the spiral passes nearest to each level-0 place: ships may stop there.
            const halte = layout.plaetze
                .filter((p) => p.tiefe === 0)
                .map((p) => {
                    let best = 0;
                    let bestD = Infinity;
                    spirale.punkte.forEach((q, i) => {
                        const d = Math.hypot(q.x - p.x, q.z - p.z);
                        if (d < bestD) (bestD = d), (best = i);
                    });
                    return spirale.laengen[best]!;
                });
            const n = schiffeAufSpirale(ebene0);
            for (let i = 0; i < n; i++) schiff(spirale, "spirale", ((i + 0.5) / n) * spirale.laenge, 7 + 6 * zufall(), halte);
        }
        for (let i = 0; i < ringBahnen.length; i++) {
            const b = ringBahnen[i]!;
            const r = layout.ringe[i]!.radius;
            for (let k = 0; k < (r > 11 ? 2 : 1); k++) schiff(b, "ring", (k / 2 + zufall() * 0.3) * b.laenge, 3.5 + 2.5 * zufall());
        }
        const gewaehlt = [...spangenBahnen].sort(() => zufall() - 0.5).slice(0, 24);
        for (const b of gewaehlt) schiff(b, "spange", 0, 3 + 2 * zufall());

        const g = new THREE.BufferGeometry();
        g.setAttribute("position", new THREE.BufferAttribute(new Float32Array(this.schiffe.length * SPUR * 3), 3));
        const farben = new Float32Array(this.schiffe.length * SPUR * 3);
        this.schiffe.forEach((s, i) => {
            const c = (s.mesh.material as THREE.MeshBasicMaterial).color;
            for (let k = 0; k < SPUR; k++) farben.set([c.r * (1 - k / SPUR), c.g * (1 - k / SPUR), c.b * (1 - k / SPUR)], (i * SPUR + k) * 3);
        });
        g.setAttribute("color", new THREE.BufferAttribute(farben, 3));
        this.spurPunkte = new THREE.Points(g, new THREE.PointsMaterial({ size: 0.5, map: this.glut, vertexColors: true, transparent: true, blending: THREE.AdditiveBlending, depthWrite: false }));
        this.gruppe.add(this.spurPunkte);
        this.spurSchreiben();
    }

    setzeRuhig(an: boolean): void {
        this.ruhig = an;
    }

    setzeHelligkeit(faktor: number): void {
        this.helligkeit = faktor;
    }

    update(sekunden: number, zeit: number): void {
        const still = this.wenigerBewegung;
        if (!still && !this.ruhig) this.strich.offset.x -= 0.12 * sekunden;
        const puls = this.ruhig || still ? 1 : 0.9 + 0.1 * Math.sin(1.3 * zeit);
        for (const b of this.baender) b.mesh.material.opacity = b.alpha * this.helligkeit * (b.puls ? puls : 1);
        (this.spurPunkte.material as THREE.PointsMaterial).opacity = this.helligkeit;
        if (still) return;
        const tempo = this.ruhig ? 0.55 : 1;
        for (const s of this.schiffe) {
            const pausiert = s.pause > 0;
            s.mesh.scale.setScalar((pausiert ? 0.55 : 1) * this.helligkeit);
            if (pausiert) {
                s.pause -= sekunden;
                continue;
            }
            const vorher = s.s;
            s.s += s.richtung * s.tempo * tempo * sekunden;
            if (s.art === "ring") s.s = ((s.s % s.bahn.laenge) + s.bahn.laenge) % s.bahn.laenge;
            else if (s.s >= s.bahn.laenge || s.s <= 0) {
                s.s = Math.min(s.bahn.laenge, Math.max(0, s.s));
                s.richtung *= -1;
                s.pause = s.art === "spange" ? 0.8 + 1.5 * Math.random() : 0.4;
            } else if (s.art === "spirale") {
                for (const h of s.halte)
                    if ((vorher - h) * (s.s - h) < 0 && Math.random() < 0.3) {
                        s.pause = 0.7 + 0.8 * Math.random();
                        break;
                    }
            }
            this.vorher.copy(s.mesh.position);
            s.bahn.bei(s.s, s.mesh.position);
            if (s.art === "spange") s.mesh.position.y += Math.sin((Math.PI * s.s) / Math.max(1e-6, s.bahn.laenge)) * 1.4;
            if (this.vorher.distanceToSquared(s.mesh.position) > 1e-8) s.mesh.lookAt(this.vorher.lerp(s.mesh.position, 2));
            s.spurUhr += sekunden;
            if (s.spurUhr >= SPUR_TAKT) {
                s.spurUhr = 0;
                s.spur.pop();
                s.spur.unshift(s.mesh.position.clone());
            }
        }
        this.spurSchreiben();
    }

    private spurSchreiben(): void {
        const attr = this.spurPunkte.geometry.getAttribute("position") as THREE.BufferAttribute;
        this.schiffe.forEach((s, i) => s.spur.forEach((p, k) => attr.setXYZ(i * SPUR + k, p.x, p.y, p.z)));
        attr.needsUpdate = true;
    }

    dispose(): void {
        for (const b of this.baender) {
            b.mesh.geometry.dispose();
            b.mesh.material.dispose();
        }
        this.schiffe[0]?.mesh.geometry.dispose();
        for (const s of this.schiffe) (s.mesh.material as THREE.Material).dispose();
        this.spurPunkte.geometry.dispose();
        (this.spurPunkte.material as THREE.Material).dispose();
        this.strich.dispose();
        this.glut.dispose();
        this.gruppe.removeFromParent();
    }
}
