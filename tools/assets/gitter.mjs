// Low-poly skinned models as GLB: a skeleton of bones placed in the rest pose (no rest rotations), body
// parts made of a few solid shapes each bound rigidly to one bone, materials without textures, and clips
// sampled from functions of the phase. Written with glTF-Transform; the same input gives the same bytes.
import { Document, NodeIO } from "@gltf-transform/core";

// --- vectors -------------------------------------------------------------------------------------------
const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const mul = (a, s) => [a[0] * s, a[1] * s, a[2] * s];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const kreuz = (a, b) => [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
const norm = (a) => mul(a, 1 / Math.hypot(...a));

// Two unit vectors across the axis `d`, the first as close to `quer` as the axis allows.
function quer(d, q = [0, 0, 1]) {
    let u = sub(q, mul(d, dot(q, d)));
    if (Math.hypot(...u) < 1e-6) u = sub([1, 0, 0], mul(d, d[0]));
    u = norm(u);
    return [u, kreuz(d, u)];
}

// --- shapes: each returns {p: [[x,y,z]…], n: [[…]…], i: [a,b,c…]} -------------------------------------
function flaechen(vierecke) {
    const g = { p: [], n: [], i: [] };
    for (const ecken of vierecke) {
        const n = norm(kreuz(sub(ecken[1], ecken[0]), sub(ecken[2], ecken[0])));
        const o = g.p.length;
        for (const e of ecken) {
            g.p.push(e);
            g.n.push(n);
        }
        for (let k = 1; k + 1 < ecken.length; k++) g.i.push(o, o + k, o + k + 1);
    }
    return g;
}

// A bar from a to b, `breite` across (towards `richtung`) and `dicke` deep, flat faces.
export function balken(a, b, breite, dicke, richtung = [0, 0, 1]) {
    const d = norm(sub(b, a));
    const [u, v] = quer(d, richtung);
    const ecke = (p, su, sv) => add(p, add(mul(u, (su * breite) / 2), mul(v, (sv * dicke) / 2)));
    const [a00, a10, a11, a01] = [ecke(a, -1, -1), ecke(a, 1, -1), ecke(a, 1, 1), ecke(a, -1, 1)];
    const [b00, b10, b11, b01] = [ecke(b, -1, -1), ecke(b, 1, -1), ecke(b, 1, 1), ecke(b, -1, 1)];
    return flaechen([
        [a00, a01, a11, a10], [b00, b10, b11, b01],
        [a00, a10, b10, b00], [a10, a11, b11, b10], [a11, a01, b01, b11], [a01, a00, b00, b01],
    ]);
}

// A box by centre and size along the axes.
export const kiste = (c, [sx, sy, sz]) => balken(add(c, [0, -sy / 2, 0]), add(c, [0, sy / 2, 0]), sx, sz, [1, 0, 0]);

// A prism of `seiten` sides from a (radius ra) to b (radius rb), flat sides and closed ends.
export function rohr(a, b, ra, rb = ra, seiten = 8) {
    const d = norm(sub(b, a));
    const [u, v] = quer(d);
    const ring = (p, r) => Array.from({ length: seiten }, (_, k) => {
        const w = ((k + 0.5) * 2 * Math.PI) / seiten;
        return add(p, add(mul(u, Math.cos(w) * r), mul(v, Math.sin(w) * r)));
    });
    const ra_ = ring(a, ra);
    const rb_ = ring(b, rb);
    const vierecke = [];
    for (let k = 0; k < seiten; k++) {
        const k1 = (k + 1) % seiten;
        vierecke.push([ra_[k], ra_[k1], rb_[k1], rb_[k]]);
    }
    if (ra > 0) vierecke.push([...ra_].reverse());
    if (rb > 0) vierecke.push(rb_);
    return flaechen(vierecke.filter((q) => q.length >= 3));
}

// An ellipsoid with radii r = [rx, ry, rz], smooth normals; `ringe` latitude and `teile` longitude steps.
export function kugel(c, r, ringe = 8, teile = 12) {
    const g = { p: [], n: [], i: [] };
    const rr = typeof r === "number" ? [r, r, r] : r;
    for (let a = 0; a <= ringe; a++) {
        const t = (a * Math.PI) / ringe;
        for (let b = 0; b <= teile; b++) {
            const f = (b * 2 * Math.PI) / teile;
            const e = [Math.sin(t) * Math.sin(f), Math.cos(t), Math.sin(t) * Math.cos(f)];
            g.p.push(add(c, [e[0] * rr[0], e[1] * rr[1], e[2] * rr[2]]));
            g.n.push(norm([e[0] / rr[0], e[1] / rr[1], e[2] / rr[2]]));
        }
    }
    for (let a = 0; a < ringe; a++)
        for (let b = 0; b < teile; b++) {
            const o = a * (teile + 1) + b;
            const u = o + teile + 1;
            if (a > 0) g.i.push(o, u, o + 1);
            if (a < ringe - 1) g.i.push(o + 1, u, u + 1);
        }
    return g;
}

// --- quaternions -----------------------------------------------------------------------------------------
const qmul = (a, b) => [
    a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
    a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
    a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
    a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2],
];

// Euler angles in degrees, applied x, then y, then z in the bone's frame (three.js's "XYZ" order).
export function quat([x = 0, y = 0, z = 0]) {
    const h = Math.PI / 360;
    const qx = [Math.sin(x * h), 0, 0, Math.cos(x * h)];
    const qy = [0, Math.sin(y * h), 0, Math.cos(y * h)];
    const qz = [0, 0, Math.sin(z * h), Math.cos(z * h)];
    return qmul(qmul(qx, qy), qz);
}

// --- the model -------------------------------------------------------------------------------------------
// The linear value of an sRGB channel.
const linear = (c) => {
    const s = c / 255;
    return s <= 0.04045 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
};
export const farbe = ([r, g, b], a = 1) => [linear(r), linear(g), linear(b), a];

const rund = (x) => Math.round(x * 1e6) / 1e6;

// `modell` = {knochen: [[name, parent|null, [x,y,z] in the model's space]…] (parents first),
//   materialien: {name: {farbe: [r,g,b], rauheit, metall, leuchten: [r,g,b] | undefined}},
//   teile: [{form: {p,n,i}, knochen, material}…],
//   clips: {name: {dauer, schritte, pose(phase) → {knochen: [x,y,z] degrees, "Hips@": [dx,dy,dz]}}}}
// Returns the GLB bytes.
export async function glb(modell) {
    const doc = new Document();
    doc.createBuffer("daten");
    const szene = doc.createScene("Scene");
    doc.getRoot().setDefaultScene(szene);

    const armature = doc.createNode("Armature");
    szene.addChild(armature);
    const knoten = new Map();
    const lage = new Map();
    for (const [name, eltern, p] of modell.knochen) {
        const n = doc.createNode(name);
        const ep = eltern ? lage.get(eltern) : [0, 0, 0];
        if (eltern && !knoten.has(eltern)) throw new Error(`bone ${name}: parent ${eltern} comes later`);
        n.setTranslation(sub(p, ep).map(rund));
        (eltern ? knoten.get(eltern) : armature).addChild(n);
        knoten.set(name, n);
        lage.set(name, p);
    }
    const namen = modell.knochen.map(([name]) => name);
    const skin = doc.createSkin("Skelett").setSkeleton(knoten.get(namen[0]));
    const ibm = new Float32Array(namen.length * 16);
    namen.forEach((name, k) => {
        skin.addJoint(knoten.get(name));
        const p = lage.get(name);
        ibm.set([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[1], -p[2], 1].map(rund), k * 16);
    });
    skin.setInverseBindMatrices(doc.createAccessor("inverseBind").setType("MAT4").setArray(ibm));

    const mesh = doc.createMesh("Koerper");
    for (const [mname, m] of Object.entries(modell.materialien)) {
        const teile = modell.teile.filter((t) => t.material === mname);
        if (!teile.length) continue;
        const material = doc.createMaterial(mname)
            .setBaseColorFactor(farbe(m.farbe))
            .setRoughnessFactor(m.rauheit ?? 0.5)
            .setMetallicFactor(m.metall ?? 0);
        if (m.leuchten) material.setEmissiveFactor(farbe(m.leuchten).slice(0, 3));
        const p = [];
        const n = [];
        const j = [];
        const i = [];
        for (const t of teile) {
            const k = namen.indexOf(t.knochen);
            if (k < 0) throw new Error(`part on unknown bone ${t.knochen}`);
            const o = p.length / 3;
            for (const v of t.form.p) p.push(...v.map(rund));
            for (const v of t.form.n) n.push(...v);
            for (let x = 0; x < t.form.p.length; x++) j.push(k, 0, 0, 0);
            for (const x of t.form.i) i.push(x + o);
        }
        const anzahl = p.length / 3;
        const gewichte = new Float32Array(anzahl * 4);
        for (let x = 0; x < anzahl; x++) gewichte[x * 4] = 1;
        const normalen = new Float32Array(n);
        for (let x = 0; x < normalen.length; x += 3) {
            const l = Math.hypot(normalen[x], normalen[x + 1], normalen[x + 2]);
            normalen[x] /= l;
            normalen[x + 1] /= l;
            normalen[x + 2] /= l;
        }
        const prim = doc.createPrimitive()
            .setAttribute("POSITION", doc.createAccessor().setType("VEC3").setArray(new Float32Array(p)))
            .setAttribute("NORMAL", doc.createAccessor().setType("VEC3").setArray(normalen))
            .setAttribute("JOINTS_0", doc.createAccessor().setType("VEC4").setArray(new Uint8Array(j)))
            .setAttribute("WEIGHTS_0", doc.createAccessor().setType("VEC4").setArray(gewichte))
            .setIndices(doc.createAccessor().setType("SCALAR").setArray(new Uint16Array(i)))
            .setMaterial(material);
        mesh.addPrimitive(prim);
    }
    const figur = doc.createNode("Figur").setMesh(mesh).setSkin(skin);
    szene.addChild(figur);

    for (const [cname, clip] of Object.entries(modell.clips)) {
        const anim = doc.createAnimation(cname);
        const schritte = clip.schritte ?? 24;
        const zeiten = Float32Array.from({ length: schritte + 1 }, (_, k) => rund((clip.dauer * k) / schritte));
        const posen = Array.from({ length: schritte + 1 }, (_, k) => clip.pose(k / schritte));
        // Loops close: the last key is the first one again, bit for bit.
        posen[schritte] = posen[0];
        const eingang = doc.createAccessor(`${cname}-zeit`).setType("SCALAR").setArray(zeiten);
        const bewegt = [...new Set(posen.flatMap((q) => Object.keys(q)))].sort((a, b) => {
            const na = a.replace(/@$/, "");
            const nb = b.replace(/@$/, "");
            return namen.indexOf(na) - namen.indexOf(nb) || a.localeCompare(b);
        });
        for (const schluessel of bewegt) {
            const verschiebung = schluessel.endsWith("@");
            const name = verschiebung ? schluessel.slice(0, -1) : schluessel;
            const n = knoten.get(name);
            if (!n) throw new Error(`clip ${cname}: unknown bone ${name}`);
            const werte = [];
            for (const q of posen) {
                const w = q[schluessel] ?? [0, 0, 0];
                if (verschiebung) werte.push(...add(n.getTranslation(), w).map(rund));
                else werte.push(...quat(w).map(rund));
            }
            const ausgang = doc.createAccessor().setType(verschiebung ? "VEC3" : "VEC4").setArray(new Float32Array(werte));
            const sampler = doc.createAnimationSampler().setInput(eingang).setOutput(ausgang).setInterpolation("LINEAR");
            const kanal = doc.createAnimationChannel().setTargetNode(n).setTargetPath(verschiebung ? "translation" : "rotation").setSampler(sampler);
            anim.addSampler(sampler).addChannel(kanal);
        }
    }
    for (const a of doc.getRoot().listAccessors()) a.setBuffer(doc.getRoot().listBuffers()[0]);
    return new NodeIO().writeBinary(doc);
}

export const glatt = (x) => {
    const t = Math.min(1, Math.max(0, x));
    return t * t * (3 - 2 * t);
};
// E(t; a, b, c, d): rises from a to b, holds, falls from c to d.
export const huelle = (t, a, b, c, d) => glatt((t - a) / (b - a)) * (1 - glatt((t - c) / (d - c)));
export const welle = (phase, k = 1, versatz = 0) => Math.sin(2 * Math.PI * (k * phase + versatz));
