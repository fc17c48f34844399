// The laboratory as a scene: the round floor and wall, the glowing column, the door in the back wall, five
// valves with lamps, drops and rings, the film screen, the water, 18 puddles, the bolts and the aiming
// thread, and the master's still in the doorway.
import * as THREE from "three";
import { PFUETZEN, RAUM, VENTILE, wasserHoehe, type Pfuetze } from "./regeln";

export const LEINWAND = { winkel: THREE.MathUtils.degToRad(-49), x: -6.59, y: 3.6, z: -5.73, breite: 6.3, hoehe: 3.54 };
const ROT = 0xff4a3a;
const GRUEN = 0x46e07a;
const TROPFEN = 40;
const BLITZE = 4;

function bodenTextur(): THREE.Texture {
    const c = document.createElement("canvas");
    c.width = c.height = 512;
    const g = c.getContext("2d")!;
    g.fillStyle = "#2a3146";
    g.fillRect(0, 0, 512, 512);
    g.strokeStyle = "rgba(150, 190, 255, 0.18)";
    g.lineWidth = 3;
    for (let i = 0; i <= 512; i += 64) {
        g.beginPath();
        g.moveTo(i, 0);
        g.lineTo(i, 512);
        g.moveTo(0, i);
        g.lineTo(512, i);
        g.stroke();
    }
    const t = new THREE.CanvasTexture(c);
    t.wrapS = t.wrapT = THREE.RepeatWrapping;
    t.repeat.set(4, 4);
    t.colorSpace = THREE.SRGBColorSpace;
    return t;
}

interface VentilTeile {
    gruppe: THREE.Group;
    lampe: THREE.Mesh;
    rad: THREE.Mesh;
    tropfen: THREE.Points;
    tropfenDaten: { x: number; y: number; z: number; vx: number; vy: number; vz: number }[];
    ringe: THREE.Mesh[];
    ringZeit: number;
}

interface Blitz {
    linie: THREE.Line;
    alter: number;
}

export class LaborRaum {
    readonly gruppe = new THREE.Group();
    readonly leinwand: THREE.Mesh;
    readonly wasser: THREE.Mesh;
    private readonly saeule: THREE.Mesh;
    private readonly saeulenLicht: THREE.PointLight;
    private readonly tuerBlatt: THREE.Mesh;
    private readonly tor: THREE.Mesh;
    private readonly ventile: VentilTeile[] = [];
    private readonly pfuetzen: THREE.Mesh[] = [];
    private readonly blitze: Blitz[] = [];
    private readonly faden: THREE.Line;
    private readonly fadenRing: THREE.Mesh;
    private readonly wellen: { mesh: THREE.Mesh; alter: number }[] = [];
    private readonly abfluss: THREE.Mesh;
    readonly meister: THREE.Sprite;
    private readonly meisterGlanz: THREE.Sprite;
    private readonly texturen = new Map<string, THREE.Texture>();

    constructor(film: HTMLVideoElement) {
        const boden = new THREE.Mesh(new THREE.CircleGeometry(RAUM.wand, 72), new THREE.MeshStandardMaterial({ map: bodenTextur(), roughness: 0.55, metalness: 0.2 }));
        boden.rotation.x = -Math.PI / 2;
        boden.receiveShadow = true;
        this.gruppe.add(boden);

        const wand = new THREE.Mesh(
            new THREE.CylinderGeometry(RAUM.wand, RAUM.wand, 5.2, 72, 1, true),
            new THREE.MeshStandardMaterial({ color: 0x39405e, roughness: 0.8, side: THREE.BackSide }),
        );
        wand.position.y = 2.6;
        this.gruppe.add(wand);
        // A glowing band around the wall.
        const band = new THREE.Mesh(new THREE.TorusGeometry(RAUM.wand - 0.05, 0.05, 6, 96), new THREE.MeshBasicMaterial({ color: 0x6fd8ff }));
        band.rotation.x = Math.PI / 2;
        band.position.y = 4.6;
        this.gruppe.add(band);

        this.saeule = new THREE.Mesh(
            new THREE.CylinderGeometry(RAUM.saeule, RAUM.saeule, 5.2, 48),
            new THREE.MeshStandardMaterial({ color: 0x1b4a66, emissive: 0x36c8ff, emissiveIntensity: 0.9, roughness: 0.2, metalness: 0.4, transparent: true, opacity: 0.92 }),
        );
        this.saeule.position.y = 2.6;
        this.gruppe.add(this.saeule);
        const kern = new THREE.Mesh(new THREE.CylinderGeometry(0.45, 0.45, 5.2, 24), new THREE.MeshBasicMaterial({ color: 0xbff4ff }));
        kern.position.y = 2.6;
        this.gruppe.add(kern);
        this.saeulenLicht = new THREE.PointLight(0x5fd0ff, 18, 16, 1.6);
        this.saeulenLicht.position.set(0, 3, 0);
        this.gruppe.add(this.saeulenLicht);

        // The door: a frame in the back wall, a panel that slides up, and the bright outside behind it.
        const t = RAUM.tuer;
        const rahmenMat = new THREE.MeshStandardMaterial({ color: 0x8a94b8, metalness: 0.6, roughness: 0.35 });
        for (const x of [-1.35, 1.35]) {
            const pfosten = new THREE.Mesh(new THREE.BoxGeometry(0.22, 3.2, 0.4), rahmenMat);
            pfosten.position.set(x, 1.6, t.z + 0.05);
            this.gruppe.add(pfosten);
        }
        const sturz = new THREE.Mesh(new THREE.BoxGeometry(2.92, 0.24, 0.4), rahmenMat);
        sturz.position.set(0, 3.2, t.z + 0.05);
        this.gruppe.add(sturz);
        this.tor = new THREE.Mesh(new THREE.PlaneGeometry(2.5, 3.1), new THREE.MeshBasicMaterial({ color: 0xcfeaff, transparent: true, opacity: 0.95 }));
        this.tor.position.set(0, 1.55, t.z - 0.12);
        this.gruppe.add(this.tor);
        this.tuerBlatt = new THREE.Mesh(new THREE.BoxGeometry(2.5, 3.1, 0.12), new THREE.MeshStandardMaterial({ color: 0x4b5578, metalness: 0.5, roughness: 0.4, emissive: 0x111a33 }));
        this.tuerBlatt.position.set(0, 1.55, t.z);
        this.gruppe.add(this.tuerBlatt);

        VENTILE.forEach((v) => {
            const g = new THREE.Group();
            g.position.set(v.x, 0, v.z);
            const rohr = new THREE.Mesh(new THREE.CylinderGeometry(0.16, 0.2, 1.1, 16), new THREE.MeshStandardMaterial({ color: 0x9aa6c8, metalness: 0.8, roughness: 0.3 }));
            rohr.position.y = 0.55;
            const rad = new THREE.Mesh(new THREE.TorusGeometry(0.32, 0.06, 8, 24), new THREE.MeshStandardMaterial({ color: 0xd24b4b, metalness: 0.4, roughness: 0.4 }));
            rad.position.y = 1.12;
            rad.rotation.x = Math.PI / 2;
            const lampe = new THREE.Mesh(new THREE.SphereGeometry(0.14, 16, 12), new THREE.MeshBasicMaterial({ color: GRUEN }));
            lampe.position.y = 1.42;
            g.add(rohr, rad, lampe);
            const geo = new THREE.BufferGeometry();
            geo.setAttribute("position", new THREE.Float32BufferAttribute(new Float32Array(TROPFEN * 3), 3));
            const tropfen = new THREE.Points(geo, new THREE.PointsMaterial({ color: 0x8fd8ff, size: 0.09, transparent: true, opacity: 0.9 }));
            tropfen.frustumCulled = false;
            this.gruppe.add(g, tropfen);
            const ringe: THREE.Mesh[] = [];
            for (let i = 0; i < 3; i++) {
                const r = new THREE.Mesh(new THREE.RingGeometry(0.9, 1, 40), new THREE.MeshBasicMaterial({ color: ROT, transparent: true, opacity: 0, side: THREE.DoubleSide, depthWrite: false }));
                r.rotation.x = -Math.PI / 2;
                r.position.set(v.x, 0.06, v.z);
                r.userData.alter = 1 + i / 3;
                ringe.push(r);
                this.gruppe.add(r);
            }
            this.ventile.push({
                gruppe: g, lampe, rad, tropfen, ringe, ringZeit: 0,
                tropfenDaten: Array.from({ length: TROPFEN }, () => ({ x: v.x, y: -5, z: v.z, vx: 0, vy: 0, vz: 0 })),
            });
        });

        // The screen with the film.
        const filmTextur = new THREE.VideoTexture(film);
        filmTextur.colorSpace = THREE.SRGBColorSpace;
        const l = LEINWAND;
        this.leinwand = new THREE.Mesh(new THREE.PlaneGeometry(l.breite, l.hoehe), new THREE.MeshBasicMaterial({ map: filmTextur, color: 0xffffff }));
        this.leinwand.position.set(l.x, l.y, l.z);
        this.leinwand.rotation.y = Math.atan2(-l.x, -l.z);
        const leinwandRahmen = new THREE.Mesh(new THREE.PlaneGeometry(l.breite + 0.3, l.hoehe + 0.3), new THREE.MeshBasicMaterial({ color: 0x10131f }));
        leinwandRahmen.position.copy(this.leinwand.position).addScaledVector(new THREE.Vector3(l.x, 0, l.z).normalize(), 0.03);
        leinwandRahmen.rotation.copy(this.leinwand.rotation);
        this.gruppe.add(leinwandRahmen, this.leinwand);

        this.wasser = new THREE.Mesh(
            new THREE.CircleGeometry(RAUM.wand - 0.02, 72),
            new THREE.MeshStandardMaterial({ color: 0x2f8fe0, transparent: true, opacity: 0.5, roughness: 0.08, metalness: 0.1, emissive: 0x0b3a66, emissiveIntensity: 0.5, depthWrite: false }),
        );
        this.wasser.rotation.x = -Math.PI / 2;
        this.wasser.renderOrder = 2;
        this.gruppe.add(this.wasser);
        this.abfluss = new THREE.Mesh(new THREE.RingGeometry(0.2, 0.6, 32), new THREE.MeshBasicMaterial({ color: 0xbfe8ff, transparent: true, opacity: 0, side: THREE.DoubleSide, depthWrite: false }));
        this.abfluss.rotation.x = -Math.PI / 2;
        this.abfluss.position.set(0, 0.1, -7.6);
        this.gruppe.add(this.abfluss);

        const pfuetzenMat = new THREE.MeshStandardMaterial({ color: 0x4aa8ff, emissive: 0x1a5aa8, emissiveIntensity: 0.6, roughness: 0.05, metalness: 0.2, transparent: true, opacity: 0.85 });
        for (let i = 0; i < PFUETZEN; i++) {
            const p = new THREE.Mesh(new THREE.CircleGeometry(0.75, 28), pfuetzenMat);
            p.rotation.x = -Math.PI / 2;
            p.position.y = 0.025;
            p.visible = false;
            this.pfuetzen.push(p);
            this.gruppe.add(p);
        }

        for (let i = 0; i < BLITZE; i++) {
            const g = new THREE.BufferGeometry();
            g.setAttribute("position", new THREE.Float32BufferAttribute(new Float32Array(12 * 3), 3));
            const linie = new THREE.Line(g, new THREE.LineBasicMaterial({ color: 0xbfe6ff, transparent: true, opacity: 0 }));
            linie.frustumCulled = false;
            this.blitze.push({ linie, alter: 9 });
            this.gruppe.add(linie);
        }
        const fg = new THREE.BufferGeometry();
        fg.setAttribute("position", new THREE.Float32BufferAttribute(new Float32Array(14 * 3), 3));
        this.faden = new THREE.Line(fg, new THREE.LineBasicMaterial({ color: 0x7fe0ff, transparent: true, opacity: 0.85 }));
        this.faden.frustumCulled = false;
        this.fadenRing = new THREE.Mesh(new THREE.RingGeometry(0.5, 0.62, 36), new THREE.MeshBasicMaterial({ color: 0x9fe8ff, transparent: true, opacity: 0.9, side: THREE.DoubleSide, depthWrite: false }));
        this.fadenRing.rotation.x = -Math.PI / 2;
        this.gruppe.add(this.faden, this.fadenRing);

        this.meisterGlanz = new THREE.Sprite(new THREE.SpriteMaterial({ map: glanzTextur(), color: 0xffe6a0, transparent: true, opacity: 0, depthWrite: false, blending: THREE.AdditiveBlending }));
        this.meisterGlanz.scale.set(4.6, 4.6, 1);
        this.meisterGlanz.position.set(0, 1.9, -8.3);
        this.meister = new THREE.Sprite(new THREE.SpriteMaterial({ transparent: true, opacity: 0, alphaTest: 0.02 }));
        this.meister.position.set(0, 1.9, -8.15);
        this.meister.scale.set(3.7, 3.7, 1);
        this.gruppe.add(this.meisterGlanz, this.meister);
    }

    private textur(url: string): THREE.Texture {
        let t = this.texturen.get(url);
        if (!t) {
            t = new THREE.TextureLoader().load(url, undefined, undefined, () => undefined);
            t.colorSpace = THREE.SRGBColorSpace;
            this.texturen.set(url, t);
        }
        return t;
    }

    /** Loads the master's stills ahead. */
    meisterVorladen(stills: readonly string[]): void {
        for (const s of stills) this.textur(`/assets/poses/quonda/${s}.png`);
    }

    /** The master in the doorway: a still, its opacity and a bounce. */
    zeigeMeister(still: string | null, deckkraft: number, huepfer: number): void {
        const m = this.meister.material;
        if (!still || deckkraft <= 0) {
            m.opacity = 0;
            this.meister.visible = false;
            this.meisterGlanz.material.opacity = 0;
            return;
        }
        const t = this.textur(`/assets/poses/quonda/${still}.png`);
        const img = t.image as HTMLImageElement | undefined;
        if (img?.naturalWidth) {
            if (m.map !== t) {
                m.map = t;
                m.needsUpdate = true;
            }
            this.meister.scale.set((3.7 * img.naturalWidth) / img.naturalHeight, 3.7 * (1 + huepfer), 1);
        }
        this.meister.visible = m.map !== null;
        m.opacity = deckkraft;
        this.meisterGlanz.material.opacity = 0.75 * deckkraft;
    }

    /** One frame of the room's own motion. */
    takt(dt: number, zeit: number, ruhig: boolean, s: { offen: readonly boolean[]; aktiv: readonly boolean[]; wasser: number; tuerOffen: boolean; abfluss: boolean; pfuetzen: readonly Pfuetze[]; uhrzeit: number; torGlanz: number }): void {
        const m = this.saeule.material as THREE.MeshStandardMaterial;
        m.emissiveIntensity = ruhig ? 0.9 : 0.8 + 0.25 * Math.sin(2.2 * zeit);
        this.saeulenLicht.intensity = 14 + 6 * s.wasser;
        this.ventile.forEach((v, i) => {
            const offen = s.offen[i] ?? false;
            v.gruppe.visible = s.aktiv[i] ?? false;
            (v.lampe.material as THREE.MeshBasicMaterial).color.setHex(offen ? ROT : GRUEN);
            if (offen) v.rad.rotation.z += dt * 3;
            const pos = v.tropfen.geometry.getAttribute("position") as THREE.BufferAttribute;
            v.tropfenDaten.forEach((d, k) => {
                if (d.y < 0) {
                    if (offen && v.gruppe.visible) {
                        const a = Math.random() * Math.PI * 2;
                        const r = 0.6 + Math.random() * 1.4;
                        Object.assign(d, { x: v.gruppe.position.x, y: 1.2, z: v.gruppe.position.z, vx: Math.cos(a) * r, vy: 2 + Math.random() * 2.5, vz: Math.sin(a) * r });
                    } else d.y = -5;
                } else {
                    d.vy -= 9.8 * dt;
                    d.x += d.vx * dt;
                    d.y += d.vy * dt;
                    d.z += d.vz * dt;
                }
                pos.setXYZ(k, d.x, d.y, d.z);
            });
            pos.needsUpdate = true;
            for (const r of v.ringe) {
                r.userData.alter = (r.userData.alter as number) + dt * 0.8;
                if (r.userData.alter >= 1 && offen && v.gruppe.visible) r.userData.alter -= 1;
                const a = r.userData.alter as number;
                const sichtbar = offen && a < 1;
                r.visible = sichtbar;
                r.scale.setScalar(0.3 + 1.6 * a);
                r.position.y = wasserHoehe(s.wasser) + 0.02;
                (r.material as THREE.MeshBasicMaterial).opacity = sichtbar ? 0.7 * (1 - a) : 0;
            }
        });
        this.wasser.position.y = wasserHoehe(s.wasser);
        this.wasser.visible = s.wasser > 0.002;
        const abflussMat = this.abfluss.material as THREE.MeshBasicMaterial;
        abflussMat.opacity = s.abfluss ? 0.5 + (ruhig ? 0 : 0.2 * Math.sin(6 * zeit)) : 0;
        this.abfluss.position.y = wasserHoehe(s.wasser) + 0.02;
        this.abfluss.rotation.z += dt * 2;
        // The door slides up when open; the gate glows at the end.
        const ziel = s.tuerOffen ? 3.1 : 0;
        this.tuerBlatt.position.y += (1.55 + ziel - this.tuerBlatt.position.y) * Math.min(1, 6 * dt);
        (this.tor.material as THREE.MeshBasicMaterial).color.setHex(s.torGlanz > 0 ? 0xfff0c0 : 0xcfeaff);
        s.pfuetzen.forEach((p, i) => {
            const mesh = this.pfuetzen[i]!;
            mesh.visible = p.aktiv;
            if (!p.aktiv) return;
            mesh.position.set(p.x, 0.025 + (s.wasser > 0.02 ? wasserHoehe(s.wasser) : 0), p.z);
            const rest = p.bis - s.uhrzeit;
            mesh.scale.setScalar(Math.max(0.2, Math.min(1, rest / 2)));
        });
        for (const b of this.blitze) {
            b.alter += dt;
            (b.linie.material as THREE.LineBasicMaterial).opacity = Math.max(0, 1 - b.alter / 0.24);
            b.linie.visible = b.alter < 0.24;
        }
        for (let i = this.wellen.length - 1; i >= 0; i--) {
            const w = this.wellen[i]!;
            w.alter += dt;
            w.mesh.scale.setScalar(0.4 + 2.2 * w.alter);
            (w.mesh.material as THREE.MeshBasicMaterial).opacity = Math.max(0, 0.8 * (1 - w.alter / 0.7));
            if (w.alter >= 0.7) {
                w.mesh.removeFromParent();
                w.mesh.geometry.dispose();
                (w.mesh.material as THREE.Material).dispose();
                this.wellen.splice(i, 1);
            }
        }
    }

    /** A bolt from the hand to a point: jagged, fading over 0.24 s; four at most at once. */
    blitz(von: THREE.Vector3, nach: THREE.Vector3, ruhig: boolean): void {
        const b = this.blitze.reduce((a, x) => (x.alter > a.alter ? x : a));
        b.alter = 0;
        const pos = b.linie.geometry.getAttribute("position") as THREE.BufferAttribute;
        const zack = ruhig ? 0.05 : 0.22;
        for (let i = 0; i < 12; i++) {
            const f = i / 11;
            const j = i === 0 || i === 11 ? 0 : zack;
            pos.setXYZ(i, von.x + (nach.x - von.x) * f + (Math.random() - 0.5) * 2 * j, von.y + (nach.y - von.y) * f + (Math.random() - 0.5) * 2 * j, von.z + (nach.z - von.z) * f + (Math.random() - 0.5) * 2 * j);
        }
        pos.needsUpdate = true;
    }

    /** A ring on the floor (a puddle shot away, a splash). */
    welle(x: number, z: number, y: number, farbe = 0x9fe0ff): void {
        const mesh = new THREE.Mesh(new THREE.RingGeometry(0.45, 0.6, 32), new THREE.MeshBasicMaterial({ color: farbe, transparent: true, opacity: 0.8, side: THREE.DoubleSide, depthWrite: false }));
        mesh.rotation.x = -Math.PI / 2;
        mesh.position.set(x, y + 0.04, z);
        this.gruppe.add(mesh);
        this.wellen.push({ mesh, alter: 0 });
    }

    /** The aiming thread from the hand to the aimed point with its ring; null hides it. */
    faden_(von: THREE.Vector3 | null, nach: THREE.Vector3 | null, zeit: number, ruhig: boolean): void {
        const an = von !== null && nach !== null;
        this.faden.visible = an;
        this.fadenRing.visible = an;
        if (!an) return;
        const pos = this.faden.geometry.getAttribute("position") as THREE.BufferAttribute;
        const j = ruhig ? 0.05 : 0.16;
        for (let i = 0; i < 14; i++) {
            const f = i / 13;
            const z = i === 0 || i === 13 ? 0 : j;
            pos.setXYZ(i, von.x + (nach.x - von.x) * f + (Math.random() - 0.5) * 2 * z, von.y + (nach.y - von.y) * f + (Math.random() - 0.5) * 2 * z, von.z + (nach.z - von.z) * f + (Math.random() - 0.5) * 2 * z);
        }
        pos.needsUpdate = true;
        this.fadenRing.position.set(nach.x, Math.max(0.06, nach.y - 0.1), nach.z);
        this.fadenRing.scale.setScalar(ruhig ? 1.15 : 1.1 + 0.18 * Math.sin(10 * zeit));
    }

    dispose(): void {
        for (const t of this.texturen.values()) t.dispose();
        this.texturen.clear();
        this.gruppe.traverse((o) => {
            const m = o as THREE.Mesh;
            m.geometry?.dispose();
            const mats = Array.isArray(m.material) ? m.material : m.material ? [m.material] : [];
            for (const x of mats) {
                (x as THREE.MeshBasicMaterial).map?.dispose();
                x.dispose();
            }
        });
    }
}

function glanzTextur(): THREE.Texture {
    const c = document.createElement("canvas");
    c.width = c.height = 128;
    const g = c.getContext("2d")!;
    const v = g.createRadialGradient(64, 64, 0, 64, 64, 64);
    v.addColorStop(0, "rgba(255,255,255,1)");
    v.addColorStop(0.4, "rgba(255,240,200,0.45)");
    v.addColorStop(1, "rgba(255,240,200,0)");
    g.fillStyle = v;
    g.fillRect(0, 0, 128, 128);
    return new THREE.CanvasTexture(c);
}
