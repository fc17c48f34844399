// The farm drawn with three.js: the meadow and its rock underside, the river and waterfall, the lighthouse
// with the laboratory door, terrace and stair, house, barn, hay, wood, fields, trees, the ramp with its gate,
// the hut, the cloud islands, the neighbour islands and the places' signs and halos. The game scene and the
// island map's embedded farm are both built here.
import * as THREE from "three";
import { HUETTE, hofOrte, lampe, NACHBARN, RAMPE, rakete, VIDEO, type Ort } from "./orte";
import {
    bodenHoehe, FLUSS, gehHoehe, HAUS, HAUSTUER, STUFE_TIEFE, stufenHoehe, TELLER_RADIUS, TERRASSE, TREPPE_HALB, TREPPE_STUFEN,
    tuer, welt, WOLKENINSELN, wolkenHoehe,
} from "./welt";

export interface SzenenWahl {
    /** The signs and halos of the places (hidden in the embedded form). */
    schilder: boolean;
    /** The cloud islands and the neighbour islands. */
    inseln: boolean;
    /** The trailer's screen beside the door. */
    trailer: boolean;
}

export interface OrtTeile {
    ort: Ort;
    /** What a click hits: the place's parts and its sign. */
    treffer: THREE.Object3D[];
    schild: THREE.Sprite | null;
    halo: THREE.Mesh | null;
}

export interface HofSzene {
    gruppe: THREE.Group;
    orte: OrtTeile[];
    wolken: { gruppe: THREE.Group; phase: number }[];
    wasser: THREE.Mesh;
    fall: THREE.Mesh;
    membran: THREE.MeshStandardMaterial;
    tuerHalo: THREE.Mesh;
    schritt(zeit: number, ruhig: boolean): void;
    dispose(): void;
}

const farbe = (c: number) => new THREE.MeshStandardMaterial({ color: c, roughness: 0.85, metalness: 0 });

function bodenGeometrie(): THREE.BufferGeometry {
    const ringe = 120;
    const pos: number[] = [];
    const col: number[] = [];
    const idx: number[] = [];
    const c = new THREE.Color();
    const segmente = 220;
    pos.push(0, bodenHoehe(0, 0), 0);
    col.push(0.36, 0.66, 0.28);
    for (let r = 1; r <= ringe; r++) {
        const rad = (TELLER_RADIUS * r) / ringe;
        for (let s = 0; s < segmente; s++) {
            const a = (s / segmente) * Math.PI * 2;
            const x = rad * Math.cos(a);
            const z = rad * Math.sin(a);
            const y = gehHoehe(x, z);
            pos.push(x, y, z);
            const hang = Math.min(1, Math.max(0, (y - 6) / 14));
            const nass = bodenHoehe(x, z) < -0.4 ? 1 : 0;
            c.setRGB(0.36 + 0.1 * Math.sin(x * 0.3) * 0.2, 0.66 - 0.05 * Math.cos(z * 0.2), 0.28);
            c.lerp(new THREE.Color(0x8a8a78), hang * 0.8);
            if (nass) c.lerp(new THREE.Color(0x3d6b8f), 0.6);
            if (rad > TELLER_RADIUS - 2.5) c.lerp(new THREE.Color(0xc9b27c), 0.6);
            col.push(c.r, c.g, c.b);
        }
    }
    for (let s = 0; s < segmente; s++) idx.push(0, 1 + ((s + 1) % segmente), 1 + s);
    for (let r = 1; r < ringe; r++)
        for (let s = 0; s < segmente; s++) {
            const a = 1 + (r - 1) * segmente + s;
            const b = 1 + (r - 1) * segmente + ((s + 1) % segmente);
            const c2 = 1 + r * segmente + s;
            const d = 1 + r * segmente + ((s + 1) % segmente);
            idx.push(a, b, c2, b, d, c2);
        }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.Float32BufferAttribute(pos, 3));
    g.setAttribute("color", new THREE.Float32BufferAttribute(col, 3));
    g.setIndex(idx);
    g.computeVertexNormals();
    return g;
}

function unterseite(): THREE.Mesh {
    const g = new THREE.ConeGeometry(TELLER_RADIUS, 46, 48, 6, true);
    const p = g.getAttribute("position") as THREE.BufferAttribute;
    for (let i = 0; i < p.count; i++) {
        const y = p.getY(i);
        const w = 1 + 0.12 * Math.sin(p.getX(i) * 0.3) * Math.cos(p.getZ(i) * 0.25) * (y < 20 ? 1 : 0);
        p.setX(i, p.getX(i) * w);
        p.setZ(i, p.getZ(i) * w);
    }
    g.computeVertexNormals();
    const m = new THREE.Mesh(g, new THREE.MeshStandardMaterial({ color: 0x6b5440, roughness: 1, flatShading: true }));
    m.rotation.x = Math.PI;
    m.position.y = -23.2;
    return m;
}

function flussBand(): THREE.Mesh {
    const pos: number[] = [];
    const idx: number[] = [];
    for (let i = 0; i < FLUSS.length; i++) {
        const [x, z] = FLUSS[i]!;
        const [nx, nz] = FLUSS[Math.min(FLUSS.length - 1, i + 1)]!;
        const [px, pz] = FLUSS[Math.max(0, i - 1)]!;
        const dx = nx - px;
        const dz = nz - pz;
        const l = Math.hypot(dx, dz) || 1;
        const ox = (-dz / l) * 2.6;
        const oz = (dx / l) * 2.6;
        const y = bodenHoehe(x, z) + 0.55;
        pos.push(x + ox, y, z + oz, x - ox, y, z - oz);
        if (i > 0) {
            const a = 2 * (i - 1);
            idx.push(a, a + 2, a + 1, a + 1, a + 2, a + 3);
        }
    }
    const g = new THREE.BufferGeometry();
    g.setAttribute("position", new THREE.Float32BufferAttribute(pos, 3));
    g.setIndex(idx);
    g.computeVertexNormals();
    return new THREE.Mesh(g, new THREE.MeshStandardMaterial({ color: 0x4aa3e0, roughness: 0.2, metalness: 0.1, transparent: true, opacity: 0.85, emissive: 0x10304a }));
}

function wasserfall(): THREE.Mesh {
    const [x, z] = FLUSS[FLUSS.length - 1]!;
    const a = Math.atan2(z, x);
    const r = TELLER_RADIUS - 0.3;
    const m = new THREE.Mesh(
        new THREE.PlaneGeometry(4.6, 40, 1, 12),
        new THREE.MeshStandardMaterial({ color: 0x9fd6ff, transparent: true, opacity: 0.7, side: THREE.DoubleSide, emissive: 0x204a70 }),
    );
    m.position.set(r * Math.cos(a), bodenHoehe(r * Math.cos(a), r * Math.sin(a)) - 19.5, r * Math.sin(a));
    m.rotation.y = -a + Math.PI / 2;
    return m;
}

function baum(x: number, z: number, s = 1): THREE.Group {
    const g = new THREE.Group();
    const stamm = new THREE.Mesh(new THREE.CylinderGeometry(0.18 * s, 0.26 * s, 1.6 * s, 6), farbe(0x7a5230));
    stamm.position.y = 0.8 * s;
    const krone = new THREE.Mesh(new THREE.IcosahedronGeometry(1.3 * s, 0), new THREE.MeshStandardMaterial({ color: 0x3f8f3a, flatShading: true, roughness: 0.9 }));
    krone.position.y = 2.3 * s;
    g.add(stamm, krone);
    g.position.set(x, bodenHoehe(x, z) - 0.05, z);
    return g;
}

function haus(): THREE.Group {
    const g = new THREE.Group();
    const wand = new THREE.Mesh(new THREE.BoxGeometry(7, 4, 6), farbe(0xf3e3c3));
    wand.position.y = 2;
    const dach = new THREE.Mesh(new THREE.ConeGeometry(5.6, 3, 4), farbe(0xb8483a));
    dach.position.y = 5.5;
    dach.rotation.y = Math.PI / 4;
    const tuerM = new THREE.Mesh(new THREE.BoxGeometry(1.4, 2.3, 0.2), farbe(0x6a4424));
    tuerM.position.set(0, 1.15, 3.05);
    const fenster = new THREE.MeshStandardMaterial({ color: 0xfff0a8, emissive: 0x6a5a20 });
    for (const dx of [-2.3, 2.3]) {
        const f = new THREE.Mesh(new THREE.BoxGeometry(1.1, 1, 0.15), fenster);
        f.position.set(dx, 2.4, 3.05);
        g.add(f);
    }
    g.add(wand, dach, tuerM);
    g.position.set(HAUS.x, bodenHoehe(HAUS.x, HAUS.z) - 0.1, HAUS.z);
    g.rotation.y = Math.atan2(-HAUS.x, -HAUS.z);
    return g;
}

function scheune(): THREE.Group {
    const g = new THREE.Group();
    const x = -44;
    const z = 10;
    const wand = new THREE.Mesh(new THREE.BoxGeometry(9, 5, 7), farbe(0xa8372c));
    wand.position.y = 2.5;
    const dach = new THREE.Mesh(new THREE.CylinderGeometry(4.1, 4.1, 9.2, 3, 1), farbe(0x5a3a2a));
    dach.rotation.z = Math.PI / 2;
    dach.rotation.x = Math.PI / 6;
    dach.position.y = 6.1;
    const tor = new THREE.Mesh(new THREE.BoxGeometry(3, 3.4, 0.2), farbe(0xf4efe6));
    tor.position.set(0, 1.7, 3.55);
    g.add(wand, dach, tor);
    g.position.set(x, bodenHoehe(x, z) - 0.1, z);
    g.rotation.y = Math.atan2(-x, -z);
    return g;
}

function leuchtturm(trailer: boolean): { gruppe: THREE.Group; membran: THREE.MeshStandardMaterial; tuerHalo: THREE.Mesh; treffer: Record<string, THREE.Object3D[]> } {
    const t = tuer();
    const g = new THREE.Group();
    const l = lampe();
    const turm = new THREE.Mesh(new THREE.CylinderGeometry(1.6, 2.8, 12, 16), farbe(0xf5f5f0));
    turm.position.set(t.x, t.hoehe + 6 - 0.2, t.z);
    const ring = new THREE.Mesh(new THREE.CylinderGeometry(1.7, 1.7, 1.2, 16), farbe(0xd83a3a));
    ring.position.set(t.x, t.hoehe + 8, t.z);
    const kopf = new THREE.Mesh(new THREE.CylinderGeometry(1.3, 1.3, 1.6, 12), new THREE.MeshStandardMaterial({ color: 0xfff3b0, emissive: 0xffd75a, emissiveIntensity: 1.2 }));
    kopf.position.set(l.x, l.y, l.z);
    const dach = new THREE.Mesh(new THREE.ConeGeometry(1.7, 1.6, 12), farbe(0xd83a3a));
    dach.position.set(l.x, l.y + 1.6, l.z);
    g.add(turm, ring, kopf, dach);
    // The laboratory door at the tower's foot, facing W; terrace and stair in front of it.
    const rahmen = new THREE.Group();
    const dreh = Math.atan2(t.wx, t.wz);
    const tm = welt(0, 3.1, t);
    rahmen.position.set(tm.x, t.terrasse, tm.z);
    rahmen.rotation.y = dreh;
    const stein = farbe(0x8f8a80);
    const anbau = new THREE.Mesh(new THREE.BoxGeometry(4.4, 4.2, 2.2), stein);
    anbau.position.set(0, 2.1, -1);
    const membran = new THREE.MeshStandardMaterial({ color: 0x6fe3ff, emissive: 0x2aa7d8, emissiveIntensity: 0.8, transparent: true, opacity: 0.85 });
    const tuerFlaeche = new THREE.Mesh(new THREE.PlaneGeometry(1.7, 2.7), membran);
    tuerFlaeche.position.set(0, 1.4, 0.13);
    const bogen = new THREE.Mesh(new THREE.TorusGeometry(1.05, 0.16, 8, 20, Math.PI), farbe(0x3a3a44));
    bogen.position.set(0, 2.6, 0.14);
    const tuerHalo = new THREE.Mesh(new THREE.RingGeometry(1.5, 1.8, 32), new THREE.MeshBasicMaterial({ color: 0x8ff0ff, transparent: true, opacity: 0.45, side: THREE.DoubleSide }));
    tuerHalo.position.set(0, 1.5, 0.2);
    rahmen.add(anbau, tuerFlaeche, bogen, tuerHalo);
    g.add(rahmen);
    const treppe = farbe(0xb9ab94);
    const terr = new THREE.Mesh(new THREE.BoxGeometry(TERRASSE.halb * 2, 3, TERRASSE.bis - TERRASSE.von), treppe);
    const tz = welt(0, (TERRASSE.von + TERRASSE.bis) / 2, t);
    terr.position.set(tz.x, t.terrasse - 1.5, tz.z);
    terr.rotation.y = dreh;
    g.add(terr);
    for (let i = 0; i < TREPPE_STUFEN; i++) {
        const h = stufenHoehe(i, t);
        const p = welt(0, TERRASSE.bis + (i + 0.5) * STUFE_TIEFE, t);
        const tief = h - bodenHoehe(p.x, p.z) + 2;
        const s = new THREE.Mesh(new THREE.BoxGeometry(TREPPE_HALB * 2, tief, STUFE_TIEFE), treppe);
        s.position.set(p.x, h - tief / 2, p.z);
        s.rotation.y = dreh;
        g.add(s);
    }
    const treffer: Record<string, THREE.Object3D[]> = { leuchtturm: [turm, ring, kopf, dach], labor: [tuerFlaeche, anbau] };
    if (trailer) {
        const lw = welt(-1.9, 5.3, t);
        const tex = typeof document !== "undefined" ? new THREE.TextureLoader().load(VIDEO.poster, undefined, undefined, () => undefined) : null;
        if (tex) tex.colorSpace = THREE.SRGBColorSpace;
        const schirm = new THREE.Mesh(new THREE.PlaneGeometry(2.3, 1.3), new THREE.MeshBasicMaterial({ map: tex, side: THREE.DoubleSide }));
        schirm.position.set(lw.x, t.terrasse + 1.6, lw.z);
        schirm.rotation.y = dreh + Math.PI / 2;
        const play = new THREE.Mesh(new THREE.CircleGeometry(0.28, 3), new THREE.MeshBasicMaterial({ color: 0xffffff, transparent: true, opacity: 0.85, side: THREE.DoubleSide }));
        play.position.set(0, 0, 0.02);
        schirm.add(play);
        const fuss = new THREE.Mesh(new THREE.CylinderGeometry(0.07, 0.07, 1, 6), farbe(0x333333));
        fuss.position.set(lw.x, t.terrasse + 0.5, lw.z);
        g.add(schirm, fuss);
        treffer.trailer = [schirm];
    }
    return { gruppe: g, membran, tuerHalo, treffer };
}

function rampe(): { gruppe: THREE.Group; treffer: THREE.Object3D[] } {
    const g = new THREE.Group();
    const a = RAMPE.winkel;
    const bx = RAMPE.radius * Math.cos(a);
    const bz = RAMPE.radius * Math.sin(a);
    const basis = bodenHoehe(bx, bz);
    const laenge = 9;
    const bahn = new THREE.Mesh(new THREE.BoxGeometry(2.4, 0.3, laenge), farbe(0x9aa3b5));
    const mitte = laenge / 2;
    bahn.position.set(bx + Math.cos(a) * mitte * Math.cos(RAMPE.steigung), basis + mitte * Math.sin(RAMPE.steigung), bz + Math.sin(a) * mitte * Math.cos(RAMPE.steigung));
    bahn.rotation.order = "YXZ";
    bahn.rotation.y = Math.atan2(Math.cos(a), Math.sin(a));
    bahn.rotation.x = -RAMPE.steigung;
    const r = rakete();
    const rumpf = new THREE.Mesh(new THREE.CylinderGeometry(0.6, 0.6, 3, 12), farbe(0xeeeeee));
    const spitze = new THREE.Mesh(new THREE.ConeGeometry(0.6, 1.2, 12), farbe(0xe0483a));
    spitze.position.y = 2.1;
    const rakGr = new THREE.Group();
    rakGr.add(rumpf, spitze);
    rakGr.position.set(r.x, r.y + 1.2, r.z);
    rakGr.rotation.order = "YXZ";
    rakGr.rotation.y = bahn.rotation.y;
    rakGr.rotation.x = Math.PI / 2 - RAMPE.steigung - 0.5;
    const tor = new THREE.Mesh(new THREE.TorusGeometry(6, 0.7, 10, 40), new THREE.MeshStandardMaterial({ color: 0x9a6bff, emissive: 0x5a2ad8, emissiveIntensity: 1.2 }));
    const innen = new THREE.Mesh(new THREE.CircleGeometry(5.5, 40), new THREE.MeshBasicMaterial({ color: 0x1a0838, transparent: true, opacity: 0.8, side: THREE.DoubleSide }));
    tor.add(innen);
    tor.position.set(RAMPE.tor * Math.cos(a), basis + 22, RAMPE.tor * Math.sin(a));
    tor.rotation.y = bahn.rotation.y;
    g.add(bahn, rakGr, tor);
    return { gruppe: g, treffer: [bahn, rumpf, spitze] };
}

function huette(): { gruppe: THREE.Group; treffer: THREE.Object3D[] } {
    const g = new THREE.Group();
    const wand = new THREE.Mesh(new THREE.BoxGeometry(6, 3.4, 5), farbe(0x4a3a66));
    wand.position.y = 1.7;
    const dach = new THREE.Mesh(new THREE.BoxGeometry(6.6, 0.4, 5.6), farbe(0x2b2340));
    dach.position.y = 3.6;
    const schild = new THREE.Mesh(new THREE.BoxGeometry(3.6, 0.6, 0.1), new THREE.MeshStandardMaterial({ color: 0x30ffd0, emissive: 0x20c0a0, emissiveIntensity: 1 }));
    schild.position.set(0, 2.9, 2.56);
    const tuerM = new THREE.Mesh(new THREE.BoxGeometry(1.2, 2.2, 0.15), farbe(0x1a1a2a));
    tuerM.position.set(2.2 - 0.4, 1.1, 2.55);
    g.add(wand, dach, schild, tuerM);
    g.position.set(HUETTE.x, bodenHoehe(HUETTE.x, HUETTE.z) - 0.1, HUETTE.z);
    g.rotation.y = Math.atan2(-HUETTE.x, -HUETTE.z);
    return { gruppe: g, treffer: [wand, dach, schild, tuerM] };
}

function wolkenInsel(r: number): THREE.Group {
    const g = new THREE.Group();
    const gras = new THREE.Mesh(new THREE.CylinderGeometry(r, r * 0.8, 0.8, 20), farbe(0x6cbf52));
    const fels = new THREE.Mesh(new THREE.ConeGeometry(r * 0.8, r * 1.2, 16), new THREE.MeshStandardMaterial({ color: 0x8d7560, flatShading: true }));
    fels.rotation.x = Math.PI;
    fels.position.y = -0.4 - r * 0.6;
    const wolke = new THREE.MeshStandardMaterial({ color: 0xffffff, transparent: true, opacity: 0.85 });
    for (let i = 0; i < 5; i++) {
        const k = new THREE.Mesh(new THREE.SphereGeometry(r * 0.45, 10, 8), wolke);
        const a = (i / 5) * Math.PI * 2;
        k.position.set(Math.cos(a) * r * 0.8, -0.6, Math.sin(a) * r * 0.8);
        g.add(k);
    }
    g.add(gras, fels);
    return g;
}

function nachbar(n: { x: number; y: number; z: number; r: number }, farbeOben: number): { gruppe: THREE.Group; treffer: THREE.Object3D[] } {
    const g = wolkenInsel(n.r);
    (g.children[5] as THREE.Mesh).material = farbe(farbeOben);
    g.position.set(n.x, n.y, n.z);
    return { gruppe: g, treffer: [g.children[5]!, g.children[6]!] };
}

/** A sign: symbol and name on a rounded board, as a sprite that always faces the camera. */
function schildSprite(o: Ort): THREE.Sprite {
    let map: THREE.Texture | null = null;
    if (typeof document !== "undefined") {
        const c = document.createElement("canvas");
        c.width = 512;
        c.height = 112;
        const x = c.getContext("2d");
        if (x) {
            x.fillStyle = "rgba(20, 24, 44, 0.86)";
            x.beginPath();
            x.roundRect(4, 4, 504, 104, 40);
            x.fill();
            x.strokeStyle = "rgba(255, 226, 140, 0.9)";
            x.lineWidth = 5;
            x.stroke();
            x.fillStyle = "#fff";
            x.textAlign = "center";
            x.textBaseline = "middle";
            let px = 46;
            const text = `${o.symbol} ${o.name}`;
            x.font = `600 ${px}px system-ui, sans-serif`;
            while (x.measureText(text).width > 470 && px > 22) x.font = `600 ${(px -= 2)}px system-ui, sans-serif`;
            x.fillText(text, 256, 58);
        }
        map = new THREE.CanvasTexture(c);
        map.colorSpace = THREE.SRGBColorSpace;
    }
    const s = new THREE.Sprite(new THREE.SpriteMaterial({ map, transparent: true, depthWrite: false, opacity: 0.88, color: map ? 0xffffff : 0x20243c }));
    s.position.set(o.schild.x, o.schild.y, o.schild.z);
    s.scale.set(o.schildGroesse * 4.57, o.schildGroesse, 1);
    s.renderOrder = 10;
    s.userData.ort = o.id;
    return s;
}

function halo(o: Ort): THREE.Mesh | null {
    const p = o.stand;
    if (!p) return null;
    const m = new THREE.Mesh(new THREE.RingGeometry(0.9, 1.25, 40), new THREE.MeshBasicMaterial({ color: 0xffe27a, transparent: true, opacity: 0.6, side: THREE.DoubleSide, depthWrite: false }));
    m.rotation.x = -Math.PI / 2;
    m.position.set(p.x, gehHoehe(p.x, p.z) + 0.06, p.z);
    return m;
}

function streuen(g: THREE.Group): void {
    // Fields: coloured strips on the plateau at (−40, 12) and near the centre.
    const felder = [
        { x: 14, z: 14, w: 10, t: 6, c: 0xe2c250 },
        { x: 22, z: 2, w: 8, t: 6, c: 0x7fbf4d },
        { x: -36, z: 24, w: 9, t: 5, c: 0xd9a441 },
    ];
    for (const f of felder) {
        const m = new THREE.Mesh(new THREE.PlaneGeometry(f.w, f.t, 8, 6), new THREE.MeshStandardMaterial({ color: f.c, roughness: 1 }));
        m.rotation.x = -Math.PI / 2;
        const p = m.geometry.getAttribute("position") as THREE.BufferAttribute;
        for (let i = 0; i < p.count; i++) p.setZ(i, bodenHoehe(f.x + p.getX(i), f.z - p.getY(i)) + 0.08);
        m.geometry.computeVertexNormals();
        m.position.set(f.x, 0, f.z);
        g.add(m);
    }
    for (const [x, z, s] of [[-18, 8, 0.7], [8, 18, 0.7], [-30, -40, 1.1], [40, 10, 1], [-55, -15, 1.2], [50, -30, 1], [-10, 45, 1.1], [25, 30, 0.9], [-50, 30, 1], [58, 10, 0.9], [0, -30, 1]] as const)
        g.add(baum(x, z, s));
    const heu = new THREE.Mesh(new THREE.SphereGeometry(1.8, 12, 8, 0, Math.PI * 2, 0, Math.PI / 2), farbe(0xe8c45a));
    heu.position.set(24, bodenHoehe(24, 10) - 0.05, 10);
    const fels = new THREE.Mesh(new THREE.DodecahedronGeometry(2, 0), new THREE.MeshStandardMaterial({ color: 0x8a8a8a, flatShading: true }));
    fels.position.set(38, bodenHoehe(38, -6) + 0.8, -6);
    g.add(heu, fels);
    const holz = farbe(0x8a5a32);
    for (let i = 0; i < 6; i++) {
        const s = new THREE.Mesh(new THREE.CylinderGeometry(0.22, 0.22, 2.4, 8), holz);
        s.rotation.z = Math.PI / 2;
        s.position.set(-8 + (i % 3) * 0.46 - 0.46, bodenHoehe(-8, 28) + 0.25 + Math.floor(i / 3) * 0.42, 28);
        g.add(s);
    }
    // The fence by the bush.
    for (let i = 0; i < 8; i++) {
        const p = new THREE.Mesh(new THREE.BoxGeometry(0.15, 1, 0.15), holz);
        const x = -22 + i * 1.1;
        p.position.set(x, bodenHoehe(x, 10) + 0.5, 10);
        g.add(p);
    }
}

export function baueHofSzene(w: SzenenWahl): HofSzene {
    const gruppe = new THREE.Group();
    gruppe.name = "hof";
    const boden = new THREE.Mesh(bodenGeometrie(), new THREE.MeshStandardMaterial({ vertexColors: true, roughness: 0.95, metalness: 0 }));
    boden.receiveShadow = true;
    boden.name = "boden";
    gruppe.add(boden, unterseite());
    const wasser = flussBand();
    const fall = wasserfall();
    gruppe.add(wasser, fall);
    const turm = leuchtturm(w.trailer);
    gruppe.add(turm.gruppe, haus(), scheune());
    const rmp = rampe();
    const hue = huette();
    gruppe.add(rmp.gruppe, hue.gruppe);
    streuen(gruppe);
    const wolken: HofSzene["wolken"] = [];
    const trefferVon: Record<string, THREE.Object3D[]> = { ...turm.treffer, rampe: rmp.treffer, huette: hue.treffer };
    if (w.inseln) {
        for (const [x, y, z] of WOLKENINSELN) {
            const i = wolkenInsel(3.2);
            i.position.set(x, y, z);
            gruppe.add(i);
            wolken.push({ gruppe: i, phase: Math.random() * Math.PI * 2 });
        }
        const n = [nachbar(NACHBARN.avatar, 0xc89bff), nachbar(NACHBARN.aktionen, 0xffb26b), nachbar(NACHBARN.navigation, 0x7fd0ff)];
        ["avatar", "aktionen", "navigation"].forEach((id, i) => {
            gruppe.add(n[i]!.gruppe);
            trefferVon[id] = n[i]!.treffer;
        });
    }
    const orte: OrtTeile[] = [];
    for (const o of hofOrte(w.trailer)) {
        if (!w.inseln && o.art === "fenster") continue;
        const schild = schildSprite(o);
        const h = halo(o);
        schild.visible = w.schilder;
        gruppe.add(schild);
        if (h) {
            h.visible = w.schilder;
            gruppe.add(h);
        }
        orte.push({ ort: o, treffer: [...(trefferVon[o.id] ?? []), schild], schild, halo: h });
    }
    for (const o of gruppe.children) o.traverse((m) => {
        if ((m as THREE.Mesh).isMesh && m !== boden) m.castShadow = true;
    });
    return {
        gruppe,
        orte,
        wolken,
        wasser,
        fall,
        membran: turm.membran,
        tuerHalo: turm.tuerHalo,
        schritt(zeit, ruhig) {
            wolken.forEach((c, i) => (c.gruppe.position.y = wolkenHoehe(i, zeit, c.phase, ruhig)));
            const fm = fall.material as THREE.MeshStandardMaterial;
            fm.opacity = ruhig ? 0.7 : 0.62 + 0.08 * Math.sin(zeit * 6);
        },
        dispose() {
            const texturen = new Set<THREE.Texture>();
            gruppe.traverse((o) => {
                const m = o as THREE.Mesh;
                if (!m.geometry && !(o as THREE.Sprite).isSprite) return;
                m.geometry?.dispose();
                for (const mat of Array.isArray(m.material) ? m.material : [m.material]) {
                    if (!mat) continue;
                    const map = (mat as THREE.MeshStandardMaterial).map;
                    if (map) texturen.add(map);
                    mat.dispose();
                }
            });
            for (const t of texturen) t.dispose();
            gruppe.removeFromParent();
        },
    };
}

export { HAUSTUER };
