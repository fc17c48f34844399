// The island objects' looks: the diorama's building blocks (fixed by the object's id), and the sign, the
// lantern and the tent built here.
import * as THREE from "three";
import { dioramaBaustein } from "../../diorama/bausteine";
import type { InselObjekt } from "../../daten/inselkarte";
import { SCHRIFT } from "./etikett";

const matt = (farbe: THREE.ColorRepresentation, extra: THREE.MeshStandardMaterialParameters = {}) =>
    new THREE.MeshStandardMaterial({ color: farbe, roughness: 0.85, metalness: 0.02, flatShading: true, ...extra });

/** The sign's 256 × 128 face: its colour, a dark brown frame and up to two centred lines. */
export function schildBild(text: string | null, farbe: string | null): HTMLCanvasElement {
    const c = document.createElement("canvas");
    c.width = 256;
    c.height = 128;
    const ctx = c.getContext("2d")!;
    ctx.fillStyle = farbe ?? "#f2dfae";
    ctx.fillRect(0, 0, 256, 128);
    ctx.strokeStyle = "#4A2F1A";
    ctx.lineWidth = 8;
    ctx.strokeRect(4, 4, 248, 120);
    const t = Array.from((text ?? "").trim()).slice(0, 40).join("") || "Hier";
    ctx.fillStyle = "#3A2412";
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    let groesse = 46;
    let zeilen: string[] = [t];
    for (; groesse >= 16; groesse -= 3) {
        ctx.font = `bold ${groesse}px ${SCHRIFT}`;
        zeilen = umbrechen(ctx, t, 216);
        if (zeilen.length <= 2 && zeilen.every((z) => ctx.measureText(z).width <= 216) && zeilen.length * groesse * 1.1 <= 108) break;
    }
    groesse = Math.max(16, groesse);
    ctx.font = `bold ${groesse}px ${SCHRIFT}`;
    zeilen = zeilen.slice(0, 2);
    zeilen.forEach((z, i) => ctx.fillText(z, 128, 64 + (i - (zeilen.length - 1) / 2) * groesse * 1.1, 216));
    return c;
}

function umbrechen(ctx: CanvasRenderingContext2D, text: string, breite: number): string[] {
    const aus: string[] = [];
    let z = "";
    for (const w of text.split(/\s+/)) {
        const t = z ? `${z} ${w}` : w;
        if (ctx.measureText(t).width > breite && z) {
            aus.push(z);
            z = w;
        } else z = t;
    }
    aus.push(z);
    return aus;
}

function schild(o: InselObjekt): THREE.Group {
    const g = new THREE.Group();
    const pfosten = new THREE.Mesh(new THREE.CylinderGeometry(0.04, 0.05, 0.9, 6), matt("#6B4A2F"));
    pfosten.position.y = 0.45;
    const brett = new THREE.Mesh(new THREE.BoxGeometry(0.8, 0.4, 0.05), matt("#8A6A3F"));
    brett.position.y = 0.85;
    const tex = new THREE.CanvasTexture(schildBild(o.text, o.farbe));
    tex.colorSpace = THREE.SRGBColorSpace;
    const vorne = new THREE.Mesh(new THREE.PlaneGeometry(0.76, 0.38), new THREE.MeshStandardMaterial({ map: tex, roughness: 0.85 }));
    vorne.position.set(0, 0.85, 0.027);
    g.add(pfosten, brett, vorne);
    return g;
}

function laterne(): THREE.Group {
    const g = new THREE.Group();
    const dunkel = matt("#3B3F4A");
    const pfosten = new THREE.Mesh(new THREE.CylinderGeometry(0.04, 0.05, 0.8, 6), dunkel);
    pfosten.position.y = 0.4;
    const licht = new THREE.Mesh(new THREE.BoxGeometry(0.2, 0.22, 0.2), matt("#FFE08A", { emissive: "#FFC850", emissiveIntensity: 1 }));
    licht.position.y = 0.9;
    const dach = new THREE.Mesh(new THREE.ConeGeometry(0.18, 0.14, 4), dunkel);
    dach.position.y = 1.08;
    dach.rotation.y = Math.PI / 4;
    g.add(pfosten, licht, dach);
    return g;
}

function zelt(o: InselObjekt): THREE.Group {
    const g = new THREE.Group();
    const huelle = new THREE.Mesh(new THREE.ConeGeometry(0.62, 0.7, 4), matt(o.farbe ?? "#D9534F"));
    huelle.position.y = 0.35;
    huelle.rotation.y = Math.PI / 4;
    const tuer = new THREE.Mesh(new THREE.PlaneGeometry(0.22, 0.34), matt("#2A1A14", { side: THREE.DoubleSide }));
    tuer.position.set(0, 0.17, 0.445);
    tuer.rotation.x = -0.2;
    g.add(huelle, tuer);
    return g;
}

/** The object's model at its place on the lawn, in the island's frame. */
export function objektModell(o: InselObjekt): THREE.Group {
    let g: THREE.Group | null;
    if (o.art === "schild") g = schild(o);
    else if (o.art === "laterne") g = laterne();
    else if (o.art === "zelt") g = zelt(o);
    else g = dioramaBaustein(o.art, o.id);
    g ??= new THREE.Group();
    if (o.art === "fahne" && o.farbe) {
        // The cloth is the block's waving part.
        g.traverse((m) => {
            const mesh = m as THREE.Mesh;
            if (!mesh.isMesh || mesh.userData.wellenPhase === undefined) return;
            const mat = (mesh.material as THREE.MeshBasicMaterial).clone();
            mat.color.set(o.farbe!);
            mesh.material = mat;
        });
    }
    g.userData.objektId = o.id;
    return g;
}

export function modellLage(g: THREE.Object3D, o: InselObjekt): void {
    g.position.set(o.x, 0.12, o.z);
    g.rotation.y = o.rot;
    g.scale.setScalar(o.scale);
}

export function modellFreigeben(g: THREE.Object3D): void {
    g.traverse((m) => {
        const mesh = m as THREE.Mesh;
        if (!mesh.isMesh) return;
        mesh.geometry.dispose();
        const mats = Array.isArray(mesh.material) ? mesh.material : [mesh.material];
        for (const mat of mats) {
            (mat as THREE.MeshStandardMaterial).map?.dispose();
            mat.dispose();
        }
    });
    g.removeFromParent();
}
