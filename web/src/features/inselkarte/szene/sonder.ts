// The special islands' bodies: the chronicle's hourglass, the settings' station and the onboarding gallery,
// each on a fixed rock base, each with its own per-frame step.
import * as THREE from "three";
import { SCHRIFT } from "./etikett";

const weich = (farbe: THREE.ColorRepresentation, extra: THREE.MeshStandardMaterialParameters = {}) =>
    new THREE.MeshStandardMaterial({ color: farbe, roughness: 0.8, metalness: 0.05, flatShading: true, ...extra });

export interface SonderKoerper {
    gruppe: THREE.Group;
    /** `still`: calm or reduced motion, nothing moves. */
    schritt(zeit: number, dt: number, still: boolean): void;
}

function sockel(oben: string, fels: string, band: string): THREE.Group {
    const g = new THREE.Group();
    const kegel = new THREE.Mesh(new THREE.ConeGeometry(3, 3.6, 11, 3), weich(fels));
    kegel.rotation.x = Math.PI;
    kegel.position.y = -1.85;
    const deckel = new THREE.Mesh(new THREE.CylinderGeometry(3.15, 3, 0.45, 24), weich(oben));
    deckel.position.y = -0.1;
    const ring = new THREE.Mesh(new THREE.CylinderGeometry(3, 3.05, 0.2, 24), weich(band));
    ring.position.y = -0.4;
    g.add(kegel, deckel, ring);
    return g;
}

export function sanduhr(): SonderKoerper {
    const g = sockel("#6A6F86", "#4A4D63", "#3A3C52");
    const holz = weich("#B9A98A");
    for (const y of [0.2, 4.3]) {
        const s = new THREE.Mesh(new THREE.CylinderGeometry(1.75, 1.85, 0.3, 24), holz);
        s.position.y = y;
        g.add(s);
    }
    const gold = weich("#E0B252", { metalness: 0.5 });
    for (let i = 0; i < 3; i++) {
        const a = (i / 3) * 2 * Math.PI;
        const stab = new THREE.Mesh(new THREE.CylinderGeometry(0.07, 0.07, 4.1, 8), gold);
        stab.position.set(Math.cos(a) * 1.55, 2.25, Math.sin(a) * 1.55);
        g.add(stab);
    }
    const profil = Array.from({ length: 21 }, (_, i) => {
        const k = i / 20;
        return new THREE.Vector2(0.1 + 1.25 * Math.abs(2 * k - 1) ** 1.4, 0.4 + 3.8 * k);
    });
    g.add(new THREE.Mesh(new THREE.LatheGeometry(profil, 24), new THREE.MeshStandardMaterial({ color: "#9FD8FF", transparent: true, opacity: 0.28, side: THREE.DoubleSide, depthWrite: false })));
    const sand = new THREE.MeshStandardMaterial({ color: "#F0C46A", emissive: "#6A4A10", roughness: 0.9 });
    const unten = new THREE.Mesh(new THREE.ConeGeometry(1.1, 1, 20), sand);
    unten.position.y = 0.4;
    unten.geometry.translate(0, 0.5, 0);
    const oben = new THREE.Mesh(new THREE.CylinderGeometry(0.9, 0.15, 1, 20), sand);
    oben.geometry.translate(0, 0.5, 0);
    oben.position.y = 3.1;
    const faden = new THREE.Mesh(new THREE.CylinderGeometry(0.03, 0.03, 1.8, 6), sand);
    faden.position.y = 2.3;
    g.add(unten, oben, faden);

    // The grains on a narrowing spiral around the glass, warm below and cool above.
    const n = 520;
    const lagen = new Float32Array(n * 3);
    const farben = new Float32Array(n * 3);
    const warm = new THREE.Color("#FFD98A");
    const kalt = new THREE.Color("#8FC8FF");
    const phasen = new Float32Array(n);
    for (let i = 0; i < n; i++) {
        phasen[i] = i / n;
        const c = warm.clone().lerp(kalt, i / n);
        farben.set([c.r, c.g, c.b], i * 3);
    }
    const kg = new THREE.BufferGeometry();
    kg.setAttribute("position", new THREE.BufferAttribute(lagen, 3));
    kg.setAttribute("color", new THREE.BufferAttribute(farben, 3));
    const koerner = new THREE.Points(kg, new THREE.PointsMaterial({ size: 0.09, vertexColors: true, transparent: true, opacity: 0.9, blending: THREE.AdditiveBlending, depthWrite: false }));
    g.add(koerner);
    const setzeKoerner = (zeit: number) => {
        for (let i = 0; i < n; i++) {
            const k = (phasen[i]! + 0.02 * zeit) % 1;
            const r = 3.25 + (0.35 - 3.25) * k;
            const a = i * 0.73 + k * 14;
            lagen.set([Math.cos(a) * r, 0.5 + 4.6 * k, Math.sin(a) * r], i * 3);
        }
        kg.getAttribute("position").needsUpdate = true;
    };
    const sandStand = (e: number) => {
        oben.scale.y = 0.25 + 0.75 * (1 - e);
        unten.scale.y = 0.25 + 0.75 * e;
    };
    setzeKoerner(0);
    sandStand(0.5);
    return {
        gruppe: g,
        schritt(zeit, _dt, still) {
            if (still) return sandStand(0.5);
            sandStand((0.05 * zeit) % 1);
            setzeKoerner(zeit);
        },
    };
}

export function station(): SonderKoerper {
    const g = sockel("#3B4258", "#2C3144", "#262A3A");
    const koerper = new THREE.Group();
    koerper.position.y = 2.1;
    const metall = weich("#C9D2E6", { metalness: 0.5, roughness: 0.4 });
    const dunkel = weich("#4A536C");
    koerper.add(new THREE.Mesh(new THREE.CylinderGeometry(0.55, 0.7, 1.6, 12), metall));
    for (const x of [-1.45, 1.45]) {
        const k = new THREE.Mesh(new THREE.SphereGeometry(0.45, 12, 8), dunkel);
        k.position.x = x;
        koerper.add(k);
    }
    const fuss = new THREE.Mesh(new THREE.CylinderGeometry(0.2, 0.5, 2.1, 8), metall);
    fuss.position.y = 1.05;
    const ring = new THREE.Group();
    ring.add(new THREE.Mesh(new THREE.TorusGeometry(1.7, 0.08, 8, 40), metall));
    const lichtMat = new THREE.MeshStandardMaterial({ color: "#FFE9A8", emissive: "#FFD36B", emissiveIntensity: 1.2 });
    const lichtGeo = new THREE.SphereGeometry(0.1, 8, 6);
    for (let i = 0; i < 12; i++) {
        const a = (i / 12) * 2 * Math.PI;
        const l = new THREE.Mesh(lichtGeo, lichtMat);
        l.position.set(Math.cos(a) * 1.7, Math.sin(a) * 1.7, 0);
        ring.add(l);
    }
    for (let i = 0; i < 4; i++) {
        const s = new THREE.Mesh(new THREE.BoxGeometry(3.4, 0.06, 0.06), metall);
        s.rotation.z = (i / 4) * Math.PI;
        ring.add(s);
    }
    ring.rotation.x = Math.PI / 2;
    koerper.add(ring);
    const panelMat = weich("#244A9E", { metalness: 0.3, roughness: 0.5 });
    for (const x of [-1, 1]) {
        const arm = new THREE.Mesh(new THREE.BoxGeometry(1.2, 0.06, 0.06), metall);
        arm.position.set(x * 2.3, 0.6, 0);
        const panel = new THREE.Mesh(new THREE.BoxGeometry(1.4, 0.05, 0.8), panelMat);
        panel.position.set(x * 3.1, 0.6, 0);
        koerper.add(arm, panel);
    }
    const antenne = new THREE.Mesh(new THREE.CylinderGeometry(0.03, 0.03, 1.2, 6), metall);
    antenne.position.y = 1.4;
    const schuessel = new THREE.Mesh(new THREE.SphereGeometry(0.35, 12, 6, 0, Math.PI * 2, 0, Math.PI / 2.5), metall);
    schuessel.position.y = 1.2;
    schuessel.rotation.x = Math.PI;
    const spitzeMat = new THREE.MeshStandardMaterial({ color: "#5A1A1A", emissive: "#000000" });
    const spitze = new THREE.Mesh(new THREE.SphereGeometry(0.09, 8, 6), spitzeMat);
    spitze.position.y = 2.05;
    koerper.add(antenne, schuessel, spitze);
    g.add(fuss, koerper);
    const blink = (an: boolean) => {
        spitzeMat.color.set(an ? "#FF4A4A" : "#5A1A1A");
        spitzeMat.emissive.set(an ? "#FF4A4A" : "#000000");
    };
    return {
        gruppe: g,
        schritt(zeit, _dt, still) {
            if (still) {
                blink(false);
                return;
            }
            ring.rotation.z = 0.35 * zeit;
            koerper.rotation.y = 0.5 * Math.sin(0.15 * zeit);
            blink(Math.floor(zeit * 2 * 1.4) % 2 === 0);
        },
    };
}

export const SCHRITT_TITEL = ["Deine Figur", "Ton", "Persönlichkeit", "Mal-Stil", "Name & Alter", "Deine Lage", "Interessen", "Hilfe & Arbeitsweise"];

export interface Klickzone {
    x: number;
    y: number;
    w: number;
    h: number;
    aktion: string;
}

export interface OnboardingDaten {
    figuren: { id: string; name: string }[];
    figur: string;
    toene: { id: string; label: string }[];
    ton: string;
    regler: { id: string; links: string; rechts: string; wert: number }[];
    stile: { id: string; label: string }[];
    stil: string;
    texte: string[];
}

export interface Galerie extends SonderKoerper {
    monitore: THREE.Mesh[];
    zonen: Klickzone[][];
    zeichne(daten: OnboardingDaten | null, gezeigt: number | null, gewaehlt: number | null): void;
}

function zeilen(ctx: CanvasRenderingContext2D, text: string, breite: number, max: number): string[] {
    const woerter = text.split(/\s+/).filter(Boolean);
    const aus: string[] = [];
    let z = "";
    for (const w of woerter) {
        const t = z ? `${z} ${w}` : w;
        if (ctx.measureText(t).width > breite && z) {
            aus.push(z);
            z = w;
        } else z = t;
    }
    if (z) aus.push(z);
    return aus.slice(0, max);
}

export function galerie(): Galerie {
    const g = sockel("#4F7A3C", "#6A5A48", "#4A3B2A");
    const stein = weich("#9A9AA6");
    const rahmen = new THREE.MeshStandardMaterial({ color: "#0A0D1E", roughness: 0.6 });
    const monitore: THREE.Mesh[] = [];
    const leinwaende: HTMLCanvasElement[] = [];
    const texturen: THREE.CanvasTexture[] = [];
    for (let i = 0; i < 8; i++) {
        const a = (i / 8) * 2 * Math.PI;
        const platte = new THREE.Group();
        platte.position.set(Math.cos(a) * 2.25, 1.15, Math.sin(a) * 2.25);
        platte.lookAt(0, 1.15, 0);
        platte.add(new THREE.Mesh(new THREE.BoxGeometry(1.45, 2.3, 0.3), stein));
        const r = new THREE.Mesh(new THREE.BoxGeometry(1.42, 0.9, 0.04), rahmen);
        r.position.set(0, 0.35, 0.17);
        const c = document.createElement("canvas");
        c.width = 768;
        c.height = 480;
        const tex = new THREE.CanvasTexture(c);
        tex.colorSpace = THREE.SRGBColorSpace;
        const bild = new THREE.Mesh(new THREE.PlaneGeometry(1.32, 0.825), new THREE.MeshBasicMaterial({ map: tex, toneMapped: false }));
        bild.position.set(0, 0.35, 0.2);
        bild.userData.monitor = i;
        platte.add(r, bild);
        g.add(platte);
        monitore.push(bild);
        leinwaende.push(c);
        texturen.push(tex);
        if (i % 2 === 0) {
            const b = (((i + 0.5) / 8) * 2 * Math.PI);
            const sturz = new THREE.Mesh(new THREE.BoxGeometry(1.9, 0.28, 0.32), stein);
            sturz.position.set(Math.cos(b) * 2.25, 2.45, Math.sin(b) * 2.25);
            sturz.lookAt(0, 2.45, 0);
            g.add(sturz);
        }
    }
    const kristall = new THREE.Mesh(new THREE.OctahedronGeometry(0.45), new THREE.MeshStandardMaterial({ color: "#B08BFF", emissive: "#6A3FD8", emissiveIntensity: 0.8, flatShading: true }));
    kristall.position.y = 1.3;
    g.add(kristall);
    const zonen: Klickzone[][] = Array.from({ length: 8 }, () => []);

    const zeichne = (daten: OnboardingDaten | null, gezeigt: number | null, gewaehlt: number | null) => {
        leinwaende.forEach((c, i) => {
            const ctx = c.getContext("2d")!;
            const z: Klickzone[] = [];
            ctx.fillStyle = gewaehlt === i ? "#2A1F4A" : "#101428";
            ctx.fillRect(0, 0, 768, 480);
            ctx.fillStyle = "#9FB4FF";
            ctx.font = `600 28px ${SCHRIFT}`;
            ctx.textBaseline = "top";
            ctx.fillText(`Schritt ${i + 1}`, 32, 26);
            ctx.fillStyle = "#FFFFFF";
            ctx.font = `bold 44px ${SCHRIFT}`;
            ctx.fillText(SCHRITT_TITEL[i]!, 32, 62);
            ctx.font = `500 30px ${SCHRIFT}`;
            if (!daten) {
                ctx.fillStyle = "#C9D4F2";
                ctx.fillText("lädt …", 32, 150);
            } else if (i === 0) {
                daten.figuren.slice(0, 8).forEach((f, k) => {
                    const x = 32 + (k % 4) * 180;
                    const y = 140 + Math.floor(k / 4) * 160;
                    ctx.fillStyle = f.id === daten.figur ? "#6A3FD8" : "#1E2546";
                    ctx.fillRect(x, y, 164, 140);
                    ctx.fillStyle = "#FFFFFF";
                    ctx.fillText(f.name, x + 12, y + 96, 140);
                    z.push({ x, y, w: 164, h: 140, aktion: `figur:${f.id}` });
                });
            } else if (i === 1 || i === 3) {
                const liste = i === 1 ? daten.toene : daten.stile;
                const aktuell = i === 1 ? daten.ton : daten.stil;
                let x = 32;
                let y = 140;
                for (const e of liste) {
                    const w = ctx.measureText(e.label).width + 36;
                    if (x + w > 740) (x = 32), (y += 64);
                    ctx.fillStyle = e.id === aktuell ? "#6A3FD8" : "#1E2546";
                    ctx.fillRect(x, y, w, 52);
                    ctx.fillStyle = "#FFFFFF";
                    ctx.fillText(e.label, x + 18, y + 10);
                    z.push({ x, y, w, h: 52, aktion: `${i === 1 ? "ton" : "stil"}:${e.id}` });
                    x += w + 12;
                }
            } else if (i === 2) {
                daten.regler.slice(0, 4).forEach((r, k) => {
                    const y = 130 + k * 84;
                    ctx.fillStyle = "#C9D4F2";
                    ctx.font = `500 24px ${SCHRIFT}`;
                    ctx.fillText(`${r.links} — ${r.rechts}`, 32, y);
                    for (let p = 0; p < 5; p++) {
                        const x = 32 + p * 142;
                        ctx.fillStyle = p === r.wert ? "#B08BFF" : "#2A3158";
                        ctx.fillRect(x, y + 32, 130, 22);
                        z.push({ x, y: y + 28, w: 130, h: 32, aktion: `regler:${r.id}:${p}` });
                    }
                });
            } else {
                ctx.fillStyle = "#E6ECFF";
                zeilen(ctx, daten.texte[i - 4] ?? "—", 700, 6).forEach((t, k) => ctx.fillText(t, 32, 140 + k * 42));
                if (gezeigt === i) {
                    ctx.fillStyle = "#FFD36B";
                    ctx.fillText("Klick: ändern", 32, 420);
                }
            }
            if (gezeigt === i || gewaehlt === i) {
                ctx.lineWidth = 12;
                ctx.strokeStyle = gezeigt === i ? "#FFD36B" : "#B08BFF";
                ctx.strokeRect(6, 6, 756, 468);
            }
            zonen[i] = z;
            texturen[i]!.needsUpdate = true;
        });
    };
    zeichne(null, null, null);
    return {
        gruppe: g,
        monitore,
        zonen,
        zeichne,
        schritt(zeit, _dt, still) {
            if (still) return;
            kristall.rotation.y = 0.8 * zeit;
            kristall.position.y = 1.3 + 0.06 * Math.sin(2 * zeit);
        },
    };
}

export function sonderKoerper(id: string): SonderKoerper | null {
    if (id === "n-chronik") return sanduhr();
    if (id === "n-einstellungen") return station();
    if (id === "n-onboarding") return galerie();
    return null;
}
