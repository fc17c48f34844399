// The render page of the 3D stills: loads a model with three.js, poses it from the pose table and draws it
// with the figure view's light and orthographic camera on a transparent ground. `window.zeichnen(figur,
// pose)` answers the PNG as a data URL.
import * as THREE from "three";
import { GLTFLoader } from "three/addons/loaders/GLTFLoader.js";
import {
    FIGUREN3D, KAMERA, LICHT, OMNI_HALTUNGEN, OMNI_POSEN, OMNI_ZEITEN, ROBOTER_GRUNDWERTE, ROBOTER_POSEN, STILL_HOEHE, stillBreite,
} from "./posen3d.mjs";

const renderer = new THREE.WebGLRenderer({ antialias: true, alpha: true, preserveDrawingBuffer: true });
renderer.setPixelRatio(1);
renderer.setClearColor(0x000000, 0);
renderer.outputColorSpace = THREE.SRGBColorSpace;
document.body.appendChild(renderer.domElement);

const szene = new THREE.Scene();
szene.add(new THREE.HemisphereLight(LICHT.himmel.oben, LICHT.himmel.unten, LICHT.himmel.staerke));
for (const l of [LICHT.haupt, LICHT.fuell]) {
    const d = new THREE.DirectionalLight(l.farbe, l.staerke);
    d.position.set(...l.lage);
    szene.add(d);
}

const rad = THREE.MathUtils.degToRad;
const eulerQ = ([x, y, z]) => new THREE.Quaternion().setFromEuler(new THREE.Euler(rad(x), rad(y), rad(z)));
const laden = (url) => new Promise((ok, fehler) => new GLTFLoader().load(url, ok, undefined, fehler));

// A loaded figure: its group, bones by name, rest positions and clips.
async function figurLaden(figur) {
    const gltf = await laden(`/ausgabe/${FIGUREN3D[figur].modell}`);
    const huelle = new THREE.Group();
    const koerper = new THREE.Group();
    koerper.add(gltf.scene);
    huelle.add(koerper);
    const knochen = {};
    gltf.scene.traverse((o) => {
        if (o.isBone) knochen[o.name] = o;
        if (o.isMesh) o.frustumCulled = false;
    });
    const ruhe = Object.fromEntries(Object.entries(knochen).map(([n, b]) => [n, b.position.clone()]));
    return { figur, huelle, koerper, szene: gltf.scene, knochen, ruhe, clips: gltf.animations, mixer: new THREE.AnimationMixer(gltf.scene) };
}

function ruhestellung(f) {
    f.mixer.stopAllAction();
    for (const [n, b] of Object.entries(f.knochen)) {
        b.position.copy(f.ruhe[n]);
        b.quaternion.identity();
    }
}

function clipZeigen(f, name, zeit) {
    const clip = f.clips.find((c) => c.name === name);
    if (!clip) throw new Error(`${f.figur}: no clip ${name}`);
    const a = f.mixer.clipAction(clip);
    a.reset().play();
    f.mixer.setTime(zeit);
}

const weltQ = (o) => o.getWorldQuaternion(new THREE.Quaternion());
const weltP = (o) => o.getWorldPosition(new THREE.Vector3());

// Turns `bone` (in the rest pose pointing from itself to `kind`) so that it points along the world
// direction `ziel`, first twisted about that direction by `drall` degrees.
function zeigen(bone, kind, ziel, drall = 0) {
    bone.quaternion.identity();
    bone.updateMatrixWorld(true);
    const ruhe = kind.position.clone().normalize().applyQuaternion(weltQ(bone));
    const r = new THREE.Quaternion().setFromUnitVectors(ruhe, ziel.clone().normalize());
    r.premultiply(new THREE.Quaternion().setFromAxisAngle(ziel.clone().normalize(), rad(drall)));
    const eltern = weltQ(bone.parent);
    bone.quaternion.copy(eltern.invert().multiply(r).multiply(weltQ(bone)));
    bone.updateMatrixWorld(true);
}

// Robot pose parameters onto the bones (the model at its own scale, before the figure's turn and size).
function roboterPose(f, werte, massstab) {
    const w = { ...ROBOTER_GRUNDWERTE, ...werte };
    const k = f.knochen;
    const H = FIGUREN3D[f.figur].hoehe / massstab;
    k.Hips.position.add(new THREE.Vector3(w.hx * H, w.hy * H, w.hz * H));
    k.Hips.quaternion.copy(eulerQ([w.nick, w.dreh, w.roll]));
    for (const [n, anteil] of [["Spine02", 0.3], ["Spine01", 0.35], ["Spine", 0.35]])
        k[n].quaternion.multiply(eulerQ([w.bV * anteil, w.bD * anteil, -w.bS * anteil]));
    for (const [n, anteil] of [["neck", 0.4], ["Head", 0.6]]) k[n].quaternion.multiply(eulerQ([w.kN * anteil, w.kD * anteil, -w.kR * anteil]));
    f.huelle.updateMatrixWorld(true);
    const koerperQ = weltQ(k.Spine02);
    const vorne = new THREE.Vector3(0, 0, 1).applyQuaternion(koerperQ);
    for (const [s, x] of [["L", 1], ["R", -1]]) {
        const seite = s === "L" ? "Left" : "Right";
        const h = rad(w[`a${s}h`]);
        const v = rad(w[`a${s}v`]);
        const richtung = new THREE.Vector3(x * Math.cos(v) * Math.sin(h), -Math.cos(v) * Math.cos(h), Math.sin(v)).applyQuaternion(koerperQ);
        zeigen(k[`${seite}Arm`], k[`${seite}ForeArm`], richtung, x * w[`a${s}w`]);
        let achse = new THREE.Vector3().crossVectors(richtung, vorne);
        if (achse.length() < 0.1) achse = new THREE.Vector3().crossVectors(richtung, new THREE.Vector3(0, 1, 0).applyQuaternion(koerperQ));
        const unterarm = richtung.clone().applyAxisAngle(achse.normalize(), rad(w[`a${s}e`]));
        zeigen(k[`${seite}ForeArm`], k[`${seite}Hand`], unterarm);
    }
    // Legs: each foot at its rest place plus its offset, the knee bending forward.
    const hueftVorne = new THREE.Vector3(0, 0, 1).applyQuaternion(weltQ(k.Hips));
    for (const [s, seite] of [["L", "Left"], ["R", "Right"]]) {
        const [ober, unter, fuss] = [k[`${seite}UpLeg`], k[`${seite}Leg`], k[`${seite}Foot`]];
        const ziel = ruhePunkt(f, `${seite}Foot`).add(new THREE.Vector3(w[`f${s}x`] * H, w[`f${s}y`] * H, w[`f${s}z`] * H));
        const P = weltP(ober);
        const a = unter.position.length();
        const b = fuss.position.length();
        const d0 = ziel.clone().sub(P);
        const d = Math.min(a + b - 0.0001, Math.max(Math.abs(a - b) + 0.001, d0.length()));
        const u = d0.normalize();
        const alpha = Math.acos(Math.min(1, Math.max(-1, (a * a + d * d - b * b) / (2 * a * d))));
        const quer = hueftVorne.clone().sub(u.clone().multiplyScalar(u.dot(hueftVorne))).normalize();
        const knie = P.clone().add(u.clone().multiplyScalar(a * Math.cos(alpha))).add(quer.multiplyScalar(a * Math.sin(alpha)));
        zeigen(ober, unter, knie.clone().sub(P));
        zeigen(unter, fuss, P.clone().add(u.multiplyScalar(d)).sub(knie));
        fuss.quaternion.copy(weltQ(fuss.parent).invert());
        fuss.updateMatrixWorld(true);
    }
}

// A bone's place in the model's rest pose.
function ruhePunkt(f, name) {
    const p = new THREE.Vector3();
    for (let b = f.knochen[name]; b && b.isBone; b = b.parent) p.add(f.ruhe[b.name]);
    return p;
}

function omniPose(f, pose) {
    const zeiten = { ruhe: ["Fliegen", OMNI_ZEITEN.ruhe], schweben: ["Fliegen", OMNI_ZEITEN.schweben], boden: ["Gehen", OMNI_ZEITEN.boden] };
    const [clip, anteil] = zeiten[pose.klasse];
    clipZeigen(f, clip, anteil * f.clips.find((c) => c.name === clip).duration);
    const k = f.knochen;
    const dazu = (n, e) => k[n].quaternion.multiply(eulerQ(e));
    const haltung = OMNI_HALTUNGEN[pose.haltung];
    // The folded legs lower the body; the still stands it on the ground again.
    if (haltung) for (const [n, e] of Object.entries(haltung.knochen)) dazu(n, e);
    const o = { bV: 0, kD: 0, kN: 0, kR: 0, ohr: 0, schw: 0, schwH: 0, fl: 0, bein: 0, ...pose.overlay };
    dazu("chest", [o.bV, 0, 0]);
    dazu("head", [o.kN, o.kD, -o.kR]);
    dazu("earend", [0, 0, -o.ohr]);
    dazu("R_earend", [0, 0, o.ohr]);
    for (const n of ["tail1", "tail2", "tail3"]) dazu(n, [o.schwH / 2, o.schw / 2, 0]);
    dazu("wing_L0", [0, 0, 0.6 * o.fl]);
    dazu("wing_R0", [0, 0, -0.6 * o.fl]);
    dazu("wing_L1", [0, 0, 0.25 * o.fl]);
    dazu("wing_R1", [0, 0, -0.25 * o.fl]);
    dazu("frontleg", [o.bein, 0, 0]);
}

// The jet flames under the apprentice's feet.
function flammen(f) {
    const gruppe = [];
    for (const seite of ["Left", "Right"]) {
        const kegel = new THREE.Mesh(new THREE.ConeGeometry(0.05, 0.26, 12), new THREE.MeshBasicMaterial({ color: 0xffb24a, transparent: true, opacity: 0.85 }));
        kegel.rotation.x = Math.PI;
        kegel.position.set(0, -0.16, 0);
        const kern = new THREE.Mesh(new THREE.ConeGeometry(0.025, 0.16, 10), new THREE.MeshBasicMaterial({ color: 0xfff1c0 }));
        kern.rotation.x = Math.PI;
        kern.position.set(0, -0.11, 0);
        f.knochen[`${seite}Foot`].add(kegel, kern);
        gruppe.push(kegel, kern);
    }
    return () => gruppe.forEach((m) => m.removeFromParent());
}

const figuren = {};

window.zeichnen = async (figur, name) => {
    const f = (figuren[figur] ??= await figurLaden(figur));
    const d = FIGUREN3D[figur];
    const breite = stillBreite(figur);
    renderer.setSize(breite, STILL_HOEHE, false);
    ruhestellung(f);
    f.huelle.rotation.set(0, 0, 0);
    f.huelle.scale.setScalar(1);
    f.huelle.position.set(0, 0, 0);
    f.koerper.rotation.set(0, 0, 0);
    f.koerper.position.set(0, 0, 0);
    f.huelle.updateMatrixWorld(true);
    // The model's size in its rest pose gives the scale: the robots by their height, Ziru by his length.
    const box = new THREE.Box3().setFromObject(f.szene, true);
    const groesse = box.getSize(new THREE.Vector3());
    let massstab;
    let hoehe = 0;
    let aufraeumen = () => {};
    let yaw;
    if (figur === "omni") {
        massstab = 2.4 / Math.max(groesse.x, groesse.z);
        const pose = OMNI_POSEN[name] ?? OMNI_POSEN.steht;
        omniPose(f, pose);
        yaw = pose.yaw;
        f.huelle.scale.set(massstab, massstab * (pose.staucht ?? 1), massstab);
        hoehe = ((pose.klasse === "schweben" ? 0.1 : 0) + (pose.hupf ?? 0)) * d.hoehe;
    } else {
        massstab = d.hoehe / groesse.y;
        const pose = ROBOTER_POSEN[name];
        const eigen = pose[figur] ?? pose;
        yaw = pose.yaw;
        if (eigen.clip) clipZeigen(f, eigen.clip, eigen.zeit);
        else roboterPose(f, eigen.werte, massstab);
        if (pose.flammen && figur === "lehrling") aufraeumen = flammen(f);
        hoehe = (eigen.werte?.lift ?? 0) * d.hoehe;
        f.huelle.scale.setScalar(massstab);
    }
    f.koerper.position.set(0, -box.min.y, 0);
    f.huelle.rotation.y = rad(yaw);
    szene.add(f.huelle);
    f.huelle.updateMatrixWorld(true);
    // Standing on the ground: the lowest point of the posed figure on height 0, then lifted.
    const gestellt = new THREE.Box3().setFromObject(f.huelle, true);
    f.huelle.position.y = -gestellt.min.y + hoehe;
    const H = d.hoehe;
    const sichtH = H * (d.oben - KAMERA.unten);
    const mitte = (H * (d.oben + KAMERA.unten)) / 2;
    const sichtB = sichtH * d.verhaeltnis;
    const kamera = new THREE.OrthographicCamera(-sichtB / 2, sichtB / 2, mitte + sichtH / 2, mitte - sichtH / 2, KAMERA.nah, KAMERA.fern);
    kamera.position.set(0, 0, KAMERA.z);
    kamera.lookAt(0, 0, 0);
    // Keep in frame: a figure wider than the view (with a margin) is drawn smaller about its feet.
    f.huelle.updateMatrixWorld(true);
    const fertig = new THREE.Box3().setFromObject(f.huelle, true);
    const rand = 0.06 * H;
    const passt = Math.min(1, sichtB / (fertig.max.x - fertig.min.x + 2 * rand), (mitte + sichtH / 2 - rand) / Math.max(fertig.max.y, 1e-6));
    if (passt < 1) {
        f.huelle.scale.multiplyScalar(passt);
        f.huelle.position.y *= passt;
    }
    f.huelle.updateMatrixWorld(true);
    const mittig = new THREE.Box3().setFromObject(f.huelle, true);
    f.huelle.position.x -= (mittig.min.x + mittig.max.x) / 2;
    renderer.render(szene, kamera);
    const url = renderer.domElement.toDataURL("image/png");
    szene.remove(f.huelle);
    aufraeumen();
    return url;
};
window.bereit = true;
