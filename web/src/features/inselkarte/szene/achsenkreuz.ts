// The coordinate axes through the centre (x red, y green along the ground, z blue upwards) with ticks every
// 10 units, and the golden height slider whose grip the user drags.
import * as THREE from "three";
import { reglerText, STEIG_GRENZE } from "../karteRechnen";
import { textNeu, textSprite } from "./etikett";

const SCHIENE = 30;

export class Achsenkreuz {
    readonly gruppe = new THREE.Group();
    readonly griff: THREE.Mesh;
    private readonly regler = new THREE.Group();
    private readonly griffEtikett: THREE.Sprite;
    private wert = 1;
    private readonly entsorgen: { dispose(): void }[] = [];

    constructor(laenge: number, hoch: number, tief: number) {
        const oben = (m: THREE.Material) => {
            m.depthTest = false;
            m.transparent = true;
            return m;
        };
        const achse = (farbe: string, richtung: THREE.Vector3, von: number, bis: number, name: string) => {
            const mat = oben(new THREE.LineBasicMaterial({ color: farbe }));
            const g = new THREE.BufferGeometry().setFromPoints([richtung.clone().multiplyScalar(-von), richtung.clone().multiplyScalar(bis)]);
            const linie = new THREE.Line(g, mat);
            linie.renderOrder = 30;
            const spitzeMat = oben(new THREE.MeshBasicMaterial({ color: farbe }));
            const spitzeGeo = new THREE.ConeGeometry(0.8, 2.4, 10);
            const spitze = new THREE.Mesh(spitzeGeo, spitzeMat);
            spitze.position.copy(richtung.clone().multiplyScalar(bis));
            spitze.quaternion.setFromUnitVectors(new THREE.Vector3(0, 1, 0), richtung);
            spitze.renderOrder = 30;
            const schild = textSprite(name, farbe);
            schild.position.copy(richtung.clone().multiplyScalar(bis + 3.5));
            schild.scale.set(12, 3, 1);
            this.gruppe.add(linie, spitze, schild);
            this.entsorgen.push(g, mat, spitzeGeo, spitzeMat, schild.material.map!, schild.material);
            for (let t = 10; t < bis; t += 10) {
                const marke = textSprite(String(t), farbe);
                marke.position.copy(richtung.clone().multiplyScalar(t)).add(new THREE.Vector3(0, 1.2, 0));
                marke.scale.set(6, 1.5, 1);
                this.gruppe.add(marke);
                this.entsorgen.push(marke.material.map!, marke.material);
            }
        };
        achse("#E0524A", new THREE.Vector3(1, 0, 0), laenge, laenge, "x");
        achse("#3FA34D", new THREE.Vector3(0, 0, -1), laenge, laenge, "y");
        achse("#3B6BFF", new THREE.Vector3(0, 1, 0), tief, hoch, "z");
        const null_ = textSprite("0", "#FFFFFF");
        null_.scale.set(6, 1.5, 1);
        null_.position.set(1.5, 1.2, 0);
        this.gruppe.add(null_);
        this.entsorgen.push(null_.material.map!, null_.material);

        const schieneMat = new THREE.MeshStandardMaterial({ color: "#FFC23D", emissive: "#7A5A10", metalness: 0.4, roughness: 0.4 });
        const schieneGeo = new THREE.CylinderGeometry(0.18, 0.18, 2 * SCHIENE, 10);
        this.regler.add(new THREE.Mesh(schieneGeo, schieneMat));
        for (const [v, wort] of [[STEIG_GRENZE, "hoch"], [1, "normal"], [0, "flach"], [-STEIG_GRENZE, "tief"]] as const) {
            const m = textSprite(wort, "#FFE3A0");
            m.position.set(3.2, (v / STEIG_GRENZE) * SCHIENE, 0);
            m.scale.set(8, 2, 1);
            this.regler.add(m);
            this.entsorgen.push(m.material.map!, m.material);
        }
        const griffGeo = new THREE.SphereGeometry(1.1, 18, 12);
        const griffMat = new THREE.MeshStandardMaterial({ color: "#FFD36B", emissive: "#8A6A10", metalness: 0.3, roughness: 0.35 });
        this.griff = new THREE.Mesh(griffGeo, griffMat);
        this.griffEtikett = textSprite(reglerText(1, false), "#FFFFFF", "rgba(10, 15, 27, 0.82)");
        this.griffEtikett.scale.set(14, 3.5, 1);
        this.griffEtikett.position.set(0, 2.6, 0);
        this.griff.add(this.griffEtikett);
        this.regler.add(this.griff);
        this.regler.position.set(16, 0, 0);
        this.gruppe.add(this.regler);
        this.entsorgen.push(schieneGeo, schieneMat, griffGeo, griffMat, this.griffEtikett.material.map!, this.griffEtikett.material);
        this.gruppe.visible = false;
        this.setzeWert(1, false);
    }

    zeige(an: boolean): void {
        this.gruppe.visible = an;
    }

    get sichtbar(): boolean {
        return this.gruppe.visible;
    }

    setzeWert(wert: number, loslassen: boolean): void {
        this.wert = wert;
        this.griff.position.y = (wert / STEIG_GRENZE) * SCHIENE;
        textNeu(this.griffEtikett, reglerText(wert, loslassen), "#FFFFFF", "rgba(10, 15, 27, 0.82)");
    }

    get aktuell(): number {
        return this.wert;
    }

    skaliere(abstand: number): void {
        this.regler.scale.setScalar(Math.max(0.8, abstand / 130));
    }

    /** The rail's length on screen in pixels, through the given projection (world → pixels). */
    schienenSpanne(projiziere: (p: THREE.Vector3) => THREE.Vector2): number {
        const a = this.regler.localToWorld(new THREE.Vector3(0, -SCHIENE, 0));
        const b = this.regler.localToWorld(new THREE.Vector3(0, SCHIENE, 0));
        return Math.max(40, projiziere(a).distanceTo(projiziere(b)));
    }

    dispose(): void {
        for (const d of this.entsorgen) d.dispose();
        this.gruppe.removeFromParent();
    }
}
