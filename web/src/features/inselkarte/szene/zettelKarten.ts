// An island's whiteboard notes as cards floating above it, facing the camera, draggable on their plane.
import * as THREE from "three";
import type { Note } from "../../daten/inhalte";
import { zettelPlan, zettelZurueck, type ZettelPlan } from "../karteRechnen";
import { SCHRIFT } from "./etikett";

const FARBEN: Readonly<Record<string, string>> = { yellow: "#fff1a6", pink: "#ffc4dc", blue: "#c0e2ff", green: "#c8f2c2", white: "#fdfdfd" };

function kartenBild(note: Note): HTMLCanvasElement {
    const c = document.createElement("canvas");
    c.width = 256;
    c.height = 192;
    const ctx = c.getContext("2d")!;
    const farbe = FARBEN[note.color] ?? FARBEN.yellow!;
    ctx.fillStyle = farbe;
    ctx.fillRect(0, 0, 256, 192);
    ctx.fillStyle = "rgba(0,0,0,0.08)";
    ctx.fillRect(0, 0, 256, 18);
    ctx.strokeStyle = "rgba(0,0,0,0.25)";
    ctx.lineWidth = 3;
    ctx.strokeRect(1.5, 1.5, 253, 189);
    const text = note.text.replace(/\s+/g, " ").trim();
    ctx.fillStyle = "#2A2A2A";
    ctx.textBaseline = "top";
    for (let groesse = 28; groesse >= 12; groesse -= 2) {
        ctx.font = `500 ${groesse}px ${SCHRIFT}`;
        const zeilen: string[] = [];
        let z = "";
        for (const w of text.split(" ")) {
            const t = z ? `${z} ${w}` : w;
            if (ctx.measureText(t).width > 226 && z) (zeilen.push(z), (z = w));
            else z = t;
        }
        if (z) zeilen.push(z);
        const passt = Math.floor(160 / (groesse * 1.2));
        if (zeilen.length <= passt || groesse <= 12) {
            const gezeigt = zeilen.slice(0, passt);
            if (zeilen.length > passt && gezeigt.length > 0) gezeigt[gezeigt.length - 1] = `${gezeigt.at(-1)}…`;
            gezeigt.forEach((zeile, i) => ctx.fillText(zeile, 15, 24 + i * groesse * 1.2));
            break;
        }
    }
    return c;
}

interface Karte {
    note: Note;
    mesh: THREE.Mesh<THREE.PlaneGeometry, THREE.MeshBasicMaterial>;
    x: number;
    y: number;
}

export class ZettelKarten {
    readonly gruppe = new THREE.Group();
    private karten: Karte[] = [];
    private plan: ZettelPlan = { cx: 0, cy: 0, s: 0.012, karten: [] };
    inselId: string | null = null;
    private schwebend: Karte | null = null;
    private gezogen: { karte: Karte; versatz: THREE.Vector3; bewegt: boolean } | null = null;
    private readonly ebene = new THREE.Plane();

    zeige(inselId: string | null, notizen: readonly Note[], halter: THREE.Object3D | null, masstab: number): void {
        this.leeren();
        this.inselId = inselId;
        if (inselId === null || !halter) return;
        this.gruppe.userData.halter = halter;
        this.gruppe.userData.masstab = masstab;
        this.plan = zettelPlan(notizen.map((n) => ({ id: n.id, x: n.x, y: n.y, w: n.w, h: n.h })));
        notizen.forEach((n, i) => this.karteDazu(n, i));
    }

    aktualisieren(note: Note): void {
        if (this.inselId === null) return;
        const k = this.karten.find((x) => x.note.id === note.id);
        if (k) {
            k.note = note;
            k.mesh.material.map?.dispose();
            k.mesh.material.map = new THREE.CanvasTexture(kartenBild(note));
            k.mesh.material.map.colorSpace = THREE.SRGBColorSpace;
            k.mesh.material.needsUpdate = true;
        } else this.karteDazu(note, this.karten.length);
    }

    private karteDazu(n: Note, i: number): void {
        const k = this.plan.karten.find((c) => c.id === n.id) ?? { x: 0, y: 0, breite: Math.max(0.95, n.w * this.plan.s), hoehe: Math.max(0.72, n.h * this.plan.s) };
        const tex = new THREE.CanvasTexture(kartenBild(n));
        tex.colorSpace = THREE.SRGBColorSpace;
        const mesh = new THREE.Mesh(new THREE.PlaneGeometry(k.breite, k.hoehe), new THREE.MeshBasicMaterial({ map: tex, side: THREE.DoubleSide, toneMapped: false }));
        mesh.position.set(k.x, k.y, 0.01 * i);
        mesh.rotation.z = -Math.max(-0.25, Math.min(0.25, n.rotation));
        mesh.userData.phase = Math.random() * 6.28;
        this.gruppe.add(mesh);
        this.karten.push({ note: n, mesh, x: k.x, y: k.y });
    }

    get gezeigt(): boolean {
        return this.inselId !== null;
    }

    update(kamera: THREE.Camera, zeit: number, ruhig: boolean): void {
        const halter = this.gruppe.userData.halter as THREE.Object3D | undefined;
        if (this.inselId === null || !halter) return;
        const m = (this.gruppe.userData.masstab as number) ?? 1;
        const p = halter.getWorldPosition(new THREE.Vector3());
        const zur = kamera.position.clone().sub(p).setY(0).normalize();
        this.gruppe.position.copy(p).add(new THREE.Vector3(0, 4.7 * m, 0)).addScaledVector(zur, 1.3 * m);
        this.gruppe.quaternion.copy(kamera.quaternion);
        for (const k of this.karten) {
            const gross = k === this.schwebend ? 1.06 : 1;
            k.mesh.scale.setScalar(gross);
            if (!this.gezogen || this.gezogen.karte !== k) k.mesh.position.set(k.x, k.y + (ruhig ? 0 : 0.03 * Math.sin(1.2 * zeit + (k.mesh.userData.phase as number))), k.mesh.position.z);
        }
    }

    private treffer(strahl: THREE.Raycaster): Karte | null {
        const hit = strahl.intersectObjects(this.karten.map((k) => k.mesh), false)[0];
        return hit ? this.karten.find((k) => k.mesh === hit.object) ?? null : null;
    }

    schwebe(strahl: THREE.Raycaster): boolean {
        this.schwebend = this.inselId === null ? null : this.treffer(strahl);
        return this.schwebend !== null;
    }

    greife(strahl: THREE.Raycaster): boolean {
        const k = this.inselId === null ? null : this.treffer(strahl);
        if (!k) return false;
        const normale = new THREE.Vector3(0, 0, 1).applyQuaternion(this.gruppe.quaternion);
        this.ebene.setFromNormalAndCoplanarPoint(normale, k.mesh.getWorldPosition(new THREE.Vector3()));
        const punkt = strahl.ray.intersectPlane(this.ebene, new THREE.Vector3());
        if (!punkt) return false;
        const lokal = this.gruppe.worldToLocal(punkt.clone());
        this.gezogen = { karte: k, versatz: new THREE.Vector3(k.x - lokal.x, k.y - lokal.y, 0), bewegt: false };
        return true;
    }

    ziehe(strahl: THREE.Raycaster): void {
        const g = this.gezogen;
        if (!g) return;
        const punkt = strahl.ray.intersectPlane(this.ebene, new THREE.Vector3());
        if (!punkt) return;
        const lokal = this.gruppe.worldToLocal(punkt);
        g.karte.x = Math.max(-7.875, Math.min(7.875, lokal.x + g.versatz.x));
        g.karte.y = Math.max(-4.48, Math.min(4.48, lokal.y + g.versatz.y));
        g.karte.mesh.position.set(g.karte.x, g.karte.y, g.karte.mesh.position.z);
        g.bewegt = true;
    }

    /** Ends a drag; the note and its new whiteboard corner when it moved. */
    lasse(): { note: Note; x: number; y: number } | null {
        const g = this.gezogen;
        this.gezogen = null;
        if (!g?.bewegt) return null;
        const { x, y } = zettelZurueck(this.plan, g.karte.x, g.karte.y, g.karte.note.w, g.karte.note.h);
        g.karte.note = { ...g.karte.note, x, y };
        return { note: g.karte.note, x, y };
    }

    get zieht(): boolean {
        return this.gezogen !== null;
    }

    private leeren(): void {
        for (const k of this.karten) {
            k.mesh.geometry.dispose();
            k.mesh.material.map?.dispose();
            k.mesh.material.dispose();
            k.mesh.removeFromParent();
        }
        this.karten = [];
        this.inselId = null;
        this.schwebend = null;
        this.gezogen = null;
    }

    dispose(): void {
        this.leeren();
        this.gruppe.removeFromParent();
    }
}
