// The figure team in the folder world: the island map's team (the apprentice, Zora and Ziru) on the ground of
// the folder's islands, in a group of its own in the world's scene; the played figure's keys.
import * as THREE from "three";
import { KartenTeam, keineTeamTasten, type TeamTasten } from "../inselkarte/team/KartenTeam";
import { wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { inselZiel, ordnerGelaende, ordnerStartplaetze, type OrdnerGrund } from "./boden";
import type { FigurOrt, OrdnerBoden, OrdnerFigur, OrdnerLage, OrdnerTeam } from "./team";

/** The held keys by key code; Q and E turn the world's camera, not the figure. */
const HALTEN: Readonly<Record<string, keyof TeamTasten>> = {
    KeyW: "vor",
    ArrowUp: "vor",
    KeyS: "zurueck",
    ArrowDown: "zurueck",
    KeyA: "links",
    ArrowLeft: "links",
    KeyD: "rechts",
    ArrowRight: "rechts",
    ShiftLeft: "umschalt",
    ShiftRight: "umschalt",
    Space: "hoch",
    KeyC: "runter",
};

export class OrdnerFigurenTeam implements OrdnerTeam {
    private readonly gruppe = new THREE.Group();
    private team: KartenTeam | null = null;
    private grund: OrdnerGrund | null = null;
    private tasten = keineTeamTasten();
    /** Keys down now, so that a key's repeats do not toggle flying again. */
    private readonly unten = new Set<string>();
    private readonly reglos = wenigerBewegungGewuenscht();
    private geladen = false;

    constructor(
        szene: THREE.Scene,
        private readonly beiBereit: () => void,
    ) {
        szene.add(this.gruppe);
    }

    /** Loaded, with both robots to choose from (a figure that failed to load is logged and left out). */
    get bereit(): boolean {
        const t = this.team;
        return !!t?.bereit && t.figuren.has("lehrling") && t.figuren.has("zora");
    }

    get held(): string | null {
        return this.team?.held ?? null;
    }

    /** A new world: the team stands on the new ground (its figures are loaded once the first intro is over). */
    boden(boden: OrdnerBoden): void {
        this.grund = ordnerGelaende(boden);
        const u = { gelaende: this.grund.gelaende, flugRadius: boden.wege.radius + 45, startplaetze: ordnerStartplaetze(boden) };
        this.loslassen();
        if (this.team) {
            this.team.neuerGrund(u);
            return;
        }
        this.team = new KartenTeam({ gruppe: this.gruppe, ...u, plaudern: false });
        this.team.reglos = this.reglos;
    }

    /** Loading and preparing the models would hold up the intro's flying pictures: it waits for their end. */
    private laden(team: KartenTeam): void {
        this.geladen = true;
        void team.laden().then(() => {
            if (this.team === team) this.beiBereit();
        });
    }

    beitreten(figur: "lehrling" | "zora"): void {
        if (!this.team?.bereit || !this.team.figuren.has(figur)) return;
        this.loslassen();
        this.team.beitreten(figur);
    }

    verlassen(): void {
        this.loslassen();
        this.team?.verlassen();
    }

    private loslassen(): void {
        this.tasten = keineTeamTasten();
        this.unten.clear();
    }

    taste(code: string, runter: boolean): boolean {
        const team = this.team;
        if (!team?.held) return false;
        const wiederholt = runter && this.unten.has(code);
        if (runter) this.unten.add(code);
        else this.unten.delete(code);
        const h = HALTEN[code];
        if (h) {
            this.tasten[h] = runter;
            if (h === "hoch" && runter && !wiederholt) team.heldSteigt();
            return true;
        }
        if (code === "KeyF" || code === "KeyV") {
            if (runter && !wiederholt) {
                if (code === "KeyV") team.heldFigur()?.gestik("tanzen");
                else team.heldFliegtUmschalten();
            }
            return true;
        }
        return false;
    }

    /** A click or a search while playing: the figure flies onto that island's lawn. */
    laufeZu(ziel: THREE.Vector3): void {
        const k = this.team?.heldFigur()?.koerper;
        if (!k || !this.grund) return;
        const p = inselZiel(this.grund.gelaende, ziel, k);
        if (p) this.team!.gehZu(p.x, p.z, true);
    }

    heldPunkt(): { kopf: THREE.Vector3; fuss: THREE.Vector3 } | null {
        const f = this.team?.heldFigur();
        if (!f) return null;
        const k = f.koerper;
        return {
            kopf: new THREE.Vector3(k.x + 0.25 * Math.sin(k.w), k.y + 0.72 * f.form.hoehe, k.z + 0.25 * Math.cos(k.w)),
            fuss: new THREE.Vector3(k.x, k.y, k.z),
        };
    }

    schritt(dt: number, zeit: number, kamera: THREE.Camera, lage: OrdnerLage): void {
        const team = this.team;
        if (!team || !this.grund) return;
        if (!this.geladen && !lage.intro) this.laden(team);
        this.grund.hoehen(lage.hoehen);
        // The figures stand on the root island, which grows about the centre in the intro.
        this.gruppe.scale.setScalar(Math.max(0.001, lage.wurzelMassstab));
        team.update(dt, zeit, this.tasten, lage.yaw, lage.blick, lage.ruhig || this.reglos);
        team.schilderZeigen(kamera.position);
    }

    nachDemZeichnen(): void {
        this.team?.nachDemZeichnen();
    }

    orte(): Partial<Record<OrdnerFigur, FigurOrt>> {
        const orte: Partial<Record<OrdnerFigur, FigurOrt>> = {};
        for (const [name, f] of this.team?.figuren ?? []) {
            const k = f.koerper;
            orte[name] = { x: +k.x.toFixed(2), y: +k.y.toFixed(2), z: +k.z.toFixed(2), fliegt: k.fliegt };
        }
        return orte;
    }

    dispose(): void {
        this.team?.dispose();
        this.team = null;
        this.grund = null;
        this.gruppe.removeFromParent();
    }
}

export const erzeugeOrdnerTeam = (szene: THREE.Scene, beiBereit: () => void): OrdnerTeam => new OrdnerFigurenTeam(szene, beiBereit);
