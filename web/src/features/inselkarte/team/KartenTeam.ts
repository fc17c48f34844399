// The figure team on the map: the apprentice, Zora and Ziru, the one the user plays and the two that follow,
// their chatter, reactions, name tags and speech bubbles, and Zora's parcel trips. Takes a ground and a scene
// group, nothing of the map's engine.
import * as THREE from "three";
import { abheben, bewege, fliegtUmschalten, folgeEntscheidung, folgePlatz, setzeAuf, STARTPLAETZE, winkelDiff, type FigurName, type Wunsch } from "./bewegung";
import type { Tasten } from "../../hof/bewegung";
import type { Gelaende } from "./gelaende";
import { KartenFigur } from "./KartenFigur";
import { anderer, GEBAUT, inselGruss, NAMEN, PLAUDEREI, wahl, type Held } from "./rede";
import { textSprite } from "../szene/etikett";

/** The held keys team play reads: the farm's walking keys without its camera turn (Q, E). */
export type TeamTasten = Omit<Tasten, "q" | "e">;

export const keineTeamTasten = (): TeamTasten => ({ vor: false, zurueck: false, links: false, rechts: false, umschalt: false, hoch: false, runter: false });

export type Startplaetze = Readonly<Record<FigurName, { x: number; z: number; w: number }>>;

export interface TeamUmgebung {
    gruppe: THREE.Object3D;
    gelaende: Gelaende;
    flugRadius: number;
    zufall?: () => number;
    /** Where the three stand when nobody plays; the farm's places unless given. */
    startplaetze?: Startplaetze;
    /** The idle chatter, whose lines speak of the map's building and parcels; on unless switched off. */
    plaudern?: boolean;
}

export type TeamEreignis = "gebaut" | "gezaubert" | "insel" | "geliefert";

interface Kurier {
    figur: KartenFigur;
    stufe: 0 | 1 | 2 | 3;
    t: number;
    start: THREE.Vector3;
    ueberVon: THREE.Vector3;
    ueberNach: THREE.Vector3;
    dauer: number;
    bogen: number;
    heim: THREE.Vector3;
    paket: THREE.Group;
    schild: THREE.Sprite;
    ring: THREE.Mesh<THREE.RingGeometry, THREE.MeshBasicMaterial>;
    fallY: number;
    beiAnkunft: () => void;
}

const FIGUREN: readonly FigurName[] = ["lehrling", "zora", "omni"];
const glatt = (t: number) => {
    const x = Math.min(1, Math.max(0, t));
    return x * x * (3 - 2 * x);
};

/** The parcel's label text: cut to 25 characters and "…" beyond 26. */
export const paketText = (text: string) => {
    const t = text.replace(/\s+/g, " ").trim();
    return `📦 ${t.length > 26 ? t.slice(0, 25) + "…" : t}`;
};

export class KartenTeam {
    readonly figuren = new Map<FigurName, KartenFigur>();
    held: Held | null = null;
    bereit = false;
    ziel: { x: number; z: number; flug: boolean } | null = null;
    /** A flight goal was reached: the figure climbs down until it lands. */
    private landen = false;
    stehZeit = 0;
    private plauderUhr = 14;
    private begruesst = new Set<string>();
    private gruss = { lehrling: 5, zora: 11 };
    /** The shown name of the figure under the pointer, from the map's hover test. */
    schwebend: string | null = null;
    private kurier: Kurier | null = null;
    /** Seconds the apprentice still casts a spell. */
    zauber = 0;
    /** Reduced motion: no greetings of their own, and figures standing still hold their pose. */
    reglos = false;
    private readonly zufall: () => number;
    private verworfen = false;

    constructor(private readonly u: TeamUmgebung) {
        this.zufall = u.zufall ?? Math.random;
    }

    /** Loads the three figures; those that fail stay out. Ready once every load has ended. */
    async laden(): Promise<void> {
        const geladen = await Promise.all(FIGUREN.map((n) => KartenFigur.laden(n, (t) => console.warn(t))));
        if (this.verworfen) {
            for (const f of geladen) f?.freigeben();
            return;
        }
        for (const f of geladen) {
            if (!f) continue;
            this.figuren.set(f.name, f);
            for (const t of f.teile) this.u.gruppe.add(t);
        }
        this.aufDenPlatz();
        this.bereit = true;
    }

    heldFigur(): KartenFigur | null {
        return this.held ? this.figuren.get(this.held) ?? null : null;
    }

    mateFigur(): KartenFigur | null {
        return this.held ? this.figuren.get(anderer(this.held)) ?? null : null;
    }

    /** Everyone (but a courier on its way) to the start places. */
    aufDenPlatz(): void {
        for (const f of this.figuren.values()) {
            if (this.kurier?.figur === f) continue;
            const p = (this.u.startplaetze ?? STARTPLAETZE)[f.name];
            setzeAuf(f.koerper, this.u.gelaende, p.x, p.z, p.w);
        }
        this.ziel = null;
    }

    beitreten(figur: Held): void {
        this.held = figur;
        this.ziel = null;
        this.stehZeit = 0;
        this.plauderUhr = 18;
        this.begruesst.clear();
        const mate = this.mateFigur();
        if (mate) this.sage(mate.name, figur === "zora" ? "Willkommen im Team! Zusammen bauen wir eine Welt." : "Piep! Neues Teammitglied!", 4.6);
        setTimeout(() => this.held && this.sage("omni", "Määäh! Ich bleibe bei Dir.", 3.6), 1500);
        this.heldFigur()?.gestik("winken");
    }

    verlassen(): void {
        this.held = null;
        this.ziel = null;
        this.aufDenPlatz();
        this.gruss = { lehrling: 5, zora: 11 };
    }

    /** Another ground (a new map): the play ends and everyone stands on the new start places. */
    neuerGrund(u: Pick<TeamUmgebung, "gelaende" | "flugRadius" | "startplaetze">): void {
        this.u.gelaende = u.gelaende;
        this.u.flugRadius = u.flugRadius;
        this.u.startplaetze = u.startplaetze;
        if (this.held) this.verlassen();
        else this.aufDenPlatz();
    }

    /** Swaps the played robot: the user takes the mate's place. */
    wechseln(): void {
        if (this.held) this.held = anderer(this.held);
        this.ziel = null;
    }

    sage(figur: FigurName, text: string, sekunden = 4.2): void {
        this.figuren.get(figur)?.blase.zeige(text, sekunden);
    }

    get sprichtJemand(): boolean {
        return [...this.figuren.values()].some((f) => f.blase.spricht);
    }

    ereignis(art: TeamEreignis, label = ""): void {
        if (!this.held) return;
        const mate = anderer(this.held);
        if (art === "gebaut") this.sage(mate, wahl(GEBAUT[mate], this.zufall), 3);
        else if (art === "gezaubert") this.sage("lehrling", "Abrakadabra — probier es aus!", 3.6);
        else if (art === "insel") {
            if (this.begruesst.has(label)) return;
            this.begruesst.add(label);
            this.sage(mate, inselGruss(label), 4.2);
        } else if (art === "geliefert") this.sage("zora", "Paket abgeliefert! Piep.", 3);
    }

    /** A walk (or flight) goal for the played figure. */
    gehZu(x: number, z: number, flug = false): void {
        this.ziel = { x, z, flug };
    }

    stopZiel(): void {
        this.ziel = null;
    }

    /** Space pressed: the played figure takes off unless it flies already; a walk goal ends. */
    heldSteigt(): void {
        const f = this.heldFigur();
        if (f && !f.koerper.fliegt) abheben(f.koerper);
        this.stopZiel();
    }

    /** F: the played figure takes off or stops flying; a walk goal ends. */
    heldFliegtUmschalten(): void {
        const f = this.heldFigur();
        if (f) fliegtUmschalten(f.koerper);
        this.stopZiel();
    }

    // ——— Each frame ———

    update(dt: number, zeit: number, tasten: TeamTasten, yaw: number, blick: THREE.Vector3 | null, ruhig: boolean): void {
        if (!this.bereit) return;
        const g = this.u.gelaende;
        const umg = { gelaende: g, flugRadius: this.u.flugRadius, zeit };
        const held = this.heldFigur();
        if (this.zauber > 0) this.zauber -= dt;
        if (held) {
            const wunsch = this.heldWunsch(held, tasten, yaw);
            const bewegt = wunsch.richtung !== null || held.koerper.tempo > 0.2;
            this.stehZeit = bewegt ? 0 : this.stehZeit + dt;
            bewege(held.koerper, held.form, held.gesteLaeuft ? null : wunsch, dt, umg);
            this.folgen(held, dt, umg);
            this.plaudern(dt);
        } else {
            for (const f of this.figuren.values()) if (f !== this.kurier?.figur) bewege(f.koerper, f.form, null, dt, umg);
            // Waving and dancing to greet, unless motion is to be reduced; a hovered apprentice or Zora waves.
            if (!this.reglos) {
                const gezeigt = FIGUREN.find((f) => f !== "omni" && NAMEN[f] === this.schwebend);
                const figur = gezeigt ? this.figuren.get(gezeigt) : undefined;
                if (figur && !figur.gesteLaeuft) figur.gestik("winken");
                this.gruss.lehrling -= dt;
                this.gruss.zora -= dt;
                if (this.gruss.lehrling <= 0) {
                    this.figuren.get("lehrling")?.gestik("winken");
                    this.gruss.lehrling = 8 + 5 * this.zufall();
                }
                if (this.gruss.zora <= 0) {
                    this.figuren.get("zora")?.gestik("tanzen");
                    this.gruss.zora = 11 + 6 * this.zufall();
                }
            }
        }
        this.kurierSchritt(dt);
        const ziru = this.figuren.get("omni");
        if (ziru) {
            const ruht = ziru.koerper.tempo < 0.15 && (!held || this.stehZeit > 3);
            ziru.still = ruht ? ziru.still + dt : 0;
            ziru.schaue(blick ?? (held ? held.kopf : this.figuren.get("lehrling")?.kopf ?? null), dt);
        }
        for (const f of this.figuren.values()) {
            f.boden = g.hoehe(f.koerper.x, f.koerper.z, f.koerper.y) ?? f.koerper.y;
            f.zeichne(dt, zeit, ruhig, this.held !== null, f === held, this.reglos);
        }
    }

    /** Name tags only while the camera is near. */
    schilderZeigen(kamera: THREE.Vector3): void {
        for (const f of this.figuren.values()) if (f.schild.visible && kamera.distanceTo(f.gruppe.position) > 30) f.schild.visible = false;
    }

    nachDemZeichnen(): void {
        for (const f of this.figuren.values()) f.nachDemZeichnen();
    }

    private heldWunsch(held: KartenFigur, t: TeamTasten, yaw: number): Wunsch {
        const k = held.koerper;
        const v = (t.vor ? 1 : 0) - (t.zurueck ? 1 : 0);
        const r = (t.rechts ? 1 : 0) - (t.links ? 1 : 0);
        const steigen = (t.hoch ? 1 : 0) - (t.runter ? 1 : 0);
        if (v !== 0 || r !== 0) {
            this.ziel = null;
            this.landen = false;
            const x = v * -Math.sin(yaw) + r * Math.cos(yaw);
            const z = v * -Math.cos(yaw) - r * Math.sin(yaw);
            const l = Math.hypot(x, z);
            return { richtung: { x: x / l, z: z / l }, schnell: t.umschalt, steigen, abstand: null };
        }
        if (steigen !== 0) (this.ziel = null), (this.landen = false);
        if (this.landen) {
            if (!k.fliegt) this.landen = false;
            else return { richtung: null, schnell: false, steigen: -1, abstand: null };
        }
        const z = this.ziel;
        if (!z) return { richtung: null, schnell: t.umschalt, steigen, abstand: null };
        const d = Math.hypot(z.x - k.x, z.z - k.z);
        if (z.flug && !k.fliegt && d > 1.2) abheben(k);
        if (d < (k.fliegt ? 0.5 : 0.28)) {
            if (z.flug && k.fliegt) {
                this.ziel = null;
                this.landen = true;
                return { richtung: null, schnell: false, steigen: -1, abstand: null };
            }
            this.ziel = null;
            return { richtung: null, schnell: false, steigen: 0, abstand: null };
        }
        let klettern = 0;
        if (k.fliegt && z.flug) {
            const boden = this.u.gelaende.hoehe(z.x, z.z) ?? 0;
            klettern = Math.max(-1, Math.min(1, (boden + Math.min(5, 1.5 + 0.25 * d) - k.flughoehe) * 1.2));
        }
        return { richtung: { x: (z.x - k.x) / d, z: (z.z - k.z) / d }, schnell: d > 9, steigen: klettern, abstand: d };
    }

    private folgen(held: KartenFigur, dt: number, umg: { gelaende: Gelaende; flugRadius: number; zeit: number }): void {
        const l = held.koerper;
        for (const f of this.figuren.values()) {
            if (f === held || f === this.kurier?.figur) continue;
            const k = f.koerper;
            const spot = folgePlatz(f.name === "omni" ? "omni" : "mate", l);
            const begehbar = l.fliegt ? false : this.u.gelaende.begehbar(k, spot, k.y);
            const e = folgeEntscheidung(k, spot, l.fliegt, begehbar);
            if (e.springen) {
                setzeAuf(k, this.u.gelaende, spot.x, spot.z, l.w);
                continue;
            }
            if (e.abheben) abheben(k);
            const d = Math.hypot(spot.x - k.x, spot.z - k.z);
            let steigen = 0;
            if (k.fliegt && k.start === null) {
                const boden = this.u.gelaende.hoehe(spot.x, spot.z, l.y + 0.6);
                if (l.fliegt) steigen = Math.max(-1, Math.min(1, (l.y + 0.2 - k.flughoehe) * 1.2));
                else if (d < 1.2 && boden !== null) steigen = -1;
                else steigen = Math.max(-1, Math.min(1, (l.y + 3 - k.flughoehe) * 1.2));
            }
            const wunsch: Wunsch | null = d > 0.35 ? { richtung: { x: (spot.x - k.x) / d, z: (spot.z - k.z) / d }, schnell: e.laufen, steigen, abstand: d } : { richtung: null, schnell: false, steigen, abstand: null };
            bewege(k, f.form, f.gesteLaeuft ? null : wunsch, dt, umg);
            if (d <= 0.35 && k.tempo < 0.1) {
                const soll = f.name === "omni" ? l.w : Math.atan2(l.x - k.x, l.z - k.z);
                const max = 4 * dt;
                k.w += Math.max(-max, Math.min(max, winkelDiff(k.w, soll)));
            }
        }
    }

    private plaudern(dt: number): void {
        if (this.u.plaudern === false || this.stehZeit <= 4 || this.sprichtJemand) return;
        this.plauderUhr -= dt;
        if (this.plauderUhr > 0) return;
        this.plauderUhr = 26 + 22 * this.zufall();
        const wer = FIGUREN.filter((f) => f !== this.held && this.figuren.has(f));
        if (wer.length === 0) return;
        const f = wahl(wer, this.zufall);
        this.sage(f, wahl(PLAUDEREI[f], this.zufall), 4.6);
    }

    // ——— Hits ———

    figurUnter(strahl: THREE.Ray): string | null {
        let best: string | null = null;
        let bestD = Infinity;
        for (const f of this.figuren.values()) {
            const k = f.koerper;
            const kugel = new THREE.Sphere(new THREE.Vector3(k.x, k.y + f.form.hoehe / 2, k.z), Math.max(0.4, f.form.hoehe / 2));
            const p = strahl.intersectSphere(kugel, new THREE.Vector3());
            if (!p) continue;
            const d = p.distanceTo(strahl.origin);
            if (d < bestD) (bestD = d), (best = NAMEN[f.name]);
        }
        return best;
    }

    // ——— Parcel ———

    get liefert(): boolean {
        return this.kurier !== null;
    }

    /** The courier: Zora, or the apprentice when the user plays Zora. */
    setzeKurier(figur: FigurName): KartenFigur | null {
        return this.figuren.get(figur) ?? null;
    }

    liefere(von: THREE.Vector3, nach: THREE.Vector3, text: string, beiAnkunft: () => void): boolean {
        if (this.kurier || !this.bereit) return false;
        const f = this.setzeKurier(this.held === "zora" ? "lehrling" : "zora");
        if (!f) return false;
        const k = f.koerper;
        const paket = new THREE.Group();
        const box = new THREE.Mesh(new THREE.BoxGeometry(0.34, 0.26, 0.34), new THREE.MeshStandardMaterial({ color: "#8B5A2B", roughness: 0.8 }));
        const band = new THREE.MeshStandardMaterial({ color: "#D22B2B", roughness: 0.6 });
        const b1 = new THREE.Mesh(new THREE.BoxGeometry(0.36, 0.27, 0.06), band);
        const b2 = new THREE.Mesh(new THREE.BoxGeometry(0.06, 0.27, 0.36), band);
        paket.add(box, b1, b2);
        const schild = textSprite(paketText(text), "#FFFFFF", "rgba(20,16,8,0.78)");
        schild.scale.set(3.2, 0.8, 1);
        const ring = new THREE.Mesh(new THREE.RingGeometry(0.8, 1, 48), new THREE.MeshBasicMaterial({ color: "#FFD36B", transparent: true, side: THREE.DoubleSide, depthWrite: false }));
        ring.rotation.x = -Math.PI / 2;
        ring.visible = false;
        this.u.gruppe.add(paket, schild, ring);
        const d = Math.hypot(nach.x - von.x, nach.z - von.z);
        abheben(k);
        this.kurier = {
            figur: f,
            stufe: 0,
            t: 0,
            start: new THREE.Vector3(k.x, k.y, k.z),
            ueberVon: von.clone().add(new THREE.Vector3(0, 6, 0)),
            ueberNach: nach.clone().add(new THREE.Vector3(0, 6, 0)),
            dauer: Math.max(3.2, Math.min(9, d / 14)),
            bogen: 4 + Math.min(12, 0.12 * d),
            heim: new THREE.Vector3(k.x, k.y, k.z),
            paket,
            schild,
            ring,
            fallY: 0,
            beiAnkunft,
        };
        return true;
    }

    private kurierSchritt(dt: number): void {
        const c = this.kurier;
        if (!c) return;
        const k = c.figur.koerper;
        c.t += dt;
        const setze = (p: THREE.Vector3, richtung: THREE.Vector3 | null) => {
            if (richtung && Math.hypot(richtung.x - p.x, richtung.z - p.z) > 0.01) k.w = Math.atan2(richtung.x - p.x, richtung.z - p.z);
            k.x = p.x;
            k.y = p.y;
            k.z = p.z;
            k.fliegt = true;
            k.flughoehe = p.y;
            k.start = null;
            k.tempo = 6;
        };
        const bogen = (a: THREE.Vector3, b: THREE.Vector3, s: number, h: number) => a.clone().lerp(b, s).add(new THREE.Vector3(0, h * Math.sin(Math.PI * s), 0));
        if (c.stufe === 0) {
            const s = glatt(c.t / 0.9);
            setze(c.start.clone().lerp(c.ueberVon, s), c.ueberVon);
            if (c.t >= 0.9) (c.stufe = 1), (c.t = 0);
        } else if (c.stufe === 1) {
            const s = glatt(c.t / c.dauer);
            setze(bogen(c.ueberVon, c.ueberNach, s, c.bogen), c.ueberNach);
            if (c.t >= c.dauer) {
                c.stufe = 2;
                c.t = 0;
                c.fallY = k.y - 0.3;
                c.beiAnkunft();
                this.ereignis("geliefert");
            }
        } else if (c.stufe === 2) {
            k.tempo = 0;
            c.ring.visible = true;
            const s = c.t / 1.1;
            c.ring.position.set(k.x, k.y - 4.6, k.z);
            c.ring.scale.setScalar(0.5 + 3 * s);
            c.ring.material.opacity = Math.max(0, 1 - s);
            c.paket.position.set(k.x, c.fallY - 4.6 * s * s, k.z);
            c.paket.visible = s < 1;
            c.schild.visible = false;
            if (c.t >= 1.1) {
                c.stufe = 3;
                c.t = 0;
                c.ring.visible = false;
                c.paket.visible = false;
            }
            return;
        } else {
            const dauer = Math.max(2.5, 0.6 * c.dauer);
            const heim = this.heldFigur() ? folgePlatz(c.figur.name === "omni" ? "omni" : "mate", this.heldFigur()!.koerper) : c.heim;
            const ziel = new THREE.Vector3(heim.x, (this.u.gelaende.hoehe(heim.x, heim.z) ?? c.heim.y) + 0.6, heim.z);
            const s = glatt(c.t / dauer);
            setze(bogen(c.ueberNach, ziel, s, 0.7 * c.bogen), ziel);
            if (c.t >= dauer) {
                k.fliegt = false;
                k.tempo = 0;
                c.figur.gestik("nicken");
                this.kurierFreigeben();
            }
            return;
        }
        // Before the drop the parcel is carried in front, turning.
        const vorne = new THREE.Vector3(Math.sin(k.w) * 0.3, c.figur.form.hoehe * 0.45, Math.cos(k.w) * 0.3);
        c.paket.position.set(k.x + vorne.x, k.y + vorne.y, k.z + vorne.z);
        c.paket.rotation.y += 1.5 * dt;
        c.schild.position.set(k.x, k.y + c.figur.form.hoehe + 0.9, k.z);
    }

    private kurierFreigeben(): void {
        const c = this.kurier;
        if (!c) return;
        this.kurier = null;
        for (const o of [c.paket, c.schild, c.ring]) {
            o.removeFromParent();
            o.traverse((x) => {
                const m = x as THREE.Mesh;
                m.geometry?.dispose();
                const mat = m.material as THREE.Material | undefined;
                if (mat) {
                    (mat as THREE.SpriteMaterial).map?.dispose();
                    mat.dispose();
                }
            });
        }
    }

    get kurierFigur(): FigurName | null {
        return this.kurier?.figur.name ?? null;
    }

    dispose(): void {
        this.verworfen = true;
        this.kurierFreigeben();
        for (const f of this.figuren.values()) f.freigeben();
        this.figuren.clear();
    }
}
