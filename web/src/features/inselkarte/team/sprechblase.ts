// A figure's speech bubble: a white rounded box with a dark border and a pointer below, the text wrapped in
// up to three lines, fading in and out above the head.
import * as THREE from "three";
import { SCHRIFT } from "../szene/etikett";

const B = 640;
const H = 220;
export const BLASE_DAUER = 4.2;

/** The text broken into lines of at most `breite` pixels (by `mass`), at most three, the last one ending in "…" when cut. */
export function umbrechen(text: string, breite: number, mass: (t: string) => number, max = 3): string[] {
    const woerter = text.split(/\s+/).filter(Boolean);
    const zeilen: string[] = [];
    let zeile = "";
    for (const w of woerter) {
        const probe = zeile ? `${zeile} ${w}` : w;
        if (mass(probe) <= breite || !zeile) zeile = probe;
        else {
            zeilen.push(zeile);
            zeile = w;
        }
    }
    if (zeile) zeilen.push(zeile);
    if (zeilen.length > max) {
        const rest = zeilen.slice(0, max);
        rest[max - 1] = `${rest[max - 1]!.replace(/[\s.,;:!?…]+$/u, "")} …`;
        return rest;
    }
    return zeilen;
}

export class Sprechblase {
    readonly sprite: THREE.Sprite;
    private readonly leinwand: HTMLCanvasElement;
    private readonly textur: THREE.CanvasTexture;
    private alter = 0;
    private dauer = 0;
    text: string | null = null;

    constructor() {
        this.leinwand = document.createElement("canvas");
        this.leinwand.width = B;
        this.leinwand.height = H;
        this.textur = new THREE.CanvasTexture(this.leinwand);
        this.textur.colorSpace = THREE.SRGBColorSpace;
        this.sprite = new THREE.Sprite(new THREE.SpriteMaterial({ map: this.textur, transparent: true, depthTest: false, depthWrite: false }));
        this.sprite.renderOrder = 24;
        this.sprite.scale.set(2.2, (2.2 * H) / B, 1);
        this.sprite.center.set(0.5, 0);
    }

    zeige(text: string, sekunden = BLASE_DAUER): void {
        this.text = text;
        this.alter = 0;
        this.dauer = sekunden;
        const ctx = this.leinwand.getContext("2d")!;
        ctx.clearRect(0, 0, B, H);
        ctx.font = `600 38px ${SCHRIFT}`;
        const zeilen = umbrechen(text, 560, (t) => ctx.measureText(t).width);
        const breite = Math.min(B - 8, Math.max(...zeilen.map((z) => ctx.measureText(z).width)) + 48);
        const hoehe = zeilen.length * 46 + 28;
        const x = (B - breite) / 2;
        const y = H - 28 - hoehe;
        ctx.beginPath();
        ctx.roundRect(x, y, breite, hoehe, 26);
        ctx.moveTo(B / 2 - 16, y + hoehe);
        ctx.lineTo(B / 2, H - 4);
        ctx.lineTo(B / 2 + 16, y + hoehe);
        ctx.fillStyle = "#FFFFFF";
        ctx.strokeStyle = "#1B2140";
        ctx.lineWidth = 5;
        ctx.stroke();
        ctx.fill();
        ctx.fillStyle = "#1B2140";
        ctx.textAlign = "center";
        ctx.textBaseline = "middle";
        zeilen.forEach((z, i) => ctx.fillText(z, B / 2, y + 14 + 23 + 46 * i));
        this.textur.needsUpdate = true;
        this.sprite.visible = true;
    }

    get spricht(): boolean {
        return this.text !== null;
    }

    zeichne(dt: number, ueber: THREE.Vector3): void {
        if (this.text === null) {
            this.sprite.visible = false;
            return;
        }
        this.alter += dt;
        if (this.alter >= this.dauer) {
            this.text = null;
            this.sprite.visible = false;
            return;
        }
        this.sprite.position.copy(ueber);
        this.sprite.material.opacity = Math.min(1, this.alter / 0.25, (this.dauer - this.alter) / 0.5);
    }

    freigeben(): void {
        this.textur.dispose();
        this.sprite.material.dispose();
    }
}
