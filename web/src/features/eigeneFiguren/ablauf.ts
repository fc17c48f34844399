// The editor's picture steps: painting the look and the poses with the Studio, taking a picked picture or a
// sheet, and saving poses. They read and change the editor's state only through `EditorZustand`, and reach
// pictures only through `BildWerkzeug`, so they run the same in the page and in tests.
import { invoke } from "../../bridge";
import type { FreistellerStatus } from "../../bridge/commands";
import { fehlerText } from "../einstellungen/fehler";
import { STARTET, startenUndWartenFigur } from "../studio/studioStatus";
import { EDITOR_POSEN, LOOK_POSE_TEXT, mitPose, NEGATIV, poseSeed, studioPrompt, type EditorPose, type Sheet } from "./bilder";
import { hintergrundEntfernenKi } from "./freisteller";
import { KEINE_FIGUR } from "./pixel";
import type { OwnFigure } from "./typen";

export const ERST_STEHEND = "Erst ein Bild der stehenden Figur — sie ist die Vorlage für die Posen.";
export const KEINE_FIGUREN = "Auf dem Bild sind keine Figuren zu erkennen.";
export const KEIN_BILD = "Diese Datei ist kein lesbares Bild — bitte ein PNG-, JPEG- oder WebP-Bild wählen.";

export interface EditorZustand {
    figur: () => OwnFigure;
    setFigur: (aendern: (alt: OwnFigure) => OwnFigure) => void;
    busy: (text: string | null) => void;
    fehler: (text: string | null) => void;
    vorschau: (pose: string, url: string) => void;
    gewaehlt: (pfad: string | null) => void;
    gemalt: (pfade: string[]) => void;
    /** Puts a picked picture first into the own pictures of this visit. */
    eigenesMerken: (pfad: string, vorschau: string) => void;
    foto: () => string | null;
    freisteller: () => FreistellerStatus;
}

/** The picture operations, on whatever stands for a canvas. */
export interface BildWerkzeug<C> {
    /** Loads the picture, cuts its background away and splits it into at most `anzahl` figures. */
    schneiden: (url: string, anzahl: number) => Promise<C[]>;
    normalisieren: (cut: C) => C;
    png: (c: C) => string;
    /** The standing picture at `pfad` on white, as PNG Base64. */
    vorlagePng: (pfad: string) => Promise<string>;
    lesen: (pfad: string) => Promise<string>;
    /** Fails unless the picture of the data URL decodes. */
    pruefen: (url: string) => Promise<void>;
}

export interface AblaufUmgebung<C> {
    zustand: EditorZustand;
    bild: BildWerkzeug<C>;
    befehl: typeof invoke;
    warten: (ms: number) => Promise<void>;
    englisch: (beschreibung: string) => Promise<string>;
}

export class BildAblauf<C> {
    /** Repaints per pose in this visit; the first repaint uses attempt 1. */
    private readonly versuche: Record<string, number> = {};

    constructor(private readonly u: AblaufUmgebung<C>) {}

    private get z() {
        return this.u.zustand;
    }

    private zeigen(e: unknown) {
        this.z.fehler(fehlerText(e));
    }

    /** The picture of a path, cut out by the AI removal where that is set up. */
    vorbereitet(pfad: string): Promise<string> {
        return hintergrundEntfernenKi(pfad, this.z.freisteller(), this.z.busy, { befehl: this.u.befehl, lesen: this.u.bild.lesen, hoeren: () => Promise.resolve(() => {}) });
    }

    async poseSpeichern(pose: string, canvas: C): Promise<void> {
        const base64Png = this.u.bild.png(canvas);
        const id = this.z.figur().id;
        await this.u.befehl("figur_pose_speichern", { id, pose, base64Png });
        this.z.vorschau(pose, `data:image/png;base64,${base64Png}`);
        this.z.setFigur((f) => ({ ...f, posen: mitPose(f.posen, pose), stand: Date.now(), ...(pose === "steht" ? { platzhalter: false } : {}) }));
    }

    /** Takes a picture as the standing figure; a failure shows in the error line. */
    async alsStehend(url: string, pfad: string | null): Promise<void> {
        this.z.gewaehlt(pfad);
        this.z.fehler(null);
        this.z.busy("Figur wird freigestellt …");
        try {
            const [cut] = await this.u.bild.schneiden(url, 1);
            if (!cut) throw new Error(KEINE_FIGUR);
            await this.poseSpeichern("steht", this.u.bild.normalisieren(cut));
        } catch (e) {
            this.zeigen(e);
        } finally {
            this.z.busy(null);
        }
    }

    async vonPfad(pfad: string): Promise<void> {
        try {
            await this.alsStehend(await this.vorbereitet(pfad), pfad);
        } catch (e) {
            this.zeigen(e);
            this.z.busy(null);
        }
    }

    /** "Eigenes Bild wählen" with the path picked: a file that is no readable picture is refused and kept
     *  nowhere; a picture joins the own pictures once it has loaded and becomes the standing figure. */
    async eigenesBild(pfad: string): Promise<void> {
        this.z.fehler(null);
        let vorschau: string;
        try {
            vorschau = await this.u.bild.lesen(pfad);
        } catch (e) {
            return this.zeigen(e);
        }
        try {
            await this.u.bild.pruefen(vorschau);
        } catch {
            return this.z.fehler(KEIN_BILD);
        }
        this.z.eigenesMerken(pfad, vorschau);
        await this.vonPfad(pfad);
    }

    async malen(poseText: string, nodeId: string, quelle: string | null, staerke: number | null, seed: number | null): Promise<string> {
        const f = this.z.figur();
        const englisch = await this.u.englisch(f.beschreibung);
        return this.u.befehl("studio_generate_cover", {
            prompt: studioPrompt(poseText, f.stil, englisch),
            nodeId,
            sourcePath: quelle,
            staerke,
            hochformat: true,
            negativ: NEGATIV,
            seed,
        });
    }

    private startUndWarte(): Promise<boolean> {
        return startenUndWartenFigur(
            { status: () => this.u.befehl("studio_status"), starten: () => this.u.befehl("studio_start"), warten: this.u.warten },
            (text) => (text === STARTET ? this.z.busy(text) : this.z.fehler(text)),
        );
    }

    /** "Hier malen lassen": the look from the description and the photo, then taken as the standing figure. */
    async lookMalen(): Promise<void> {
        this.z.fehler(null);
        try {
            if (!(await this.startUndWarte())) return;
            this.z.busy("Deine Figur wird gemalt …");
            const id = this.z.figur().id;
            const foto = this.z.foto();
            const pfad = await this.malen(LOOK_POSE_TEXT, id, foto, foto ? 0.62 : null, null);
            const liste = await this.u.befehl("figur_varianten", { id }).catch(() => null);
            if (Array.isArray(liste)) this.z.gemalt(liste);
            await this.alsStehend(await this.vorbereitet(pfad), pfad);
        } catch (e) {
            this.zeigen(e);
        } finally {
            this.z.busy(null);
        }
    }

    /** The standing picture on white, saved as the template the poses are painted from. */
    async vorlage(): Promise<string> {
        const id = this.z.figur().id;
        const ordner = await this.u.befehl("figur_ordner", { id });
        const base64Png = await this.u.bild.vorlagePng(`${ordner}/steht.png`);
        return this.u.befehl("figur_vorlage_speichern", { id, base64Png });
    }

    /** All fourteen poses (attempt 0), or one pose repainted with its next attempt. */
    async posenMalen(nur?: EditorPose): Promise<void> {
        this.z.fehler(null);
        const f = this.z.figur();
        if (!f.posen.includes("steht") || f.platzhalter) {
            this.z.fehler(ERST_STEHEND);
            return;
        }
        try {
            if (!(await this.startUndWarte())) return;
            const vorlage = await this.vorlage();
            const liste = nur ? [nur] : EDITOR_POSEN;
            for (const [i, p] of liste.entries()) {
                let versuch = 0;
                if (nur) versuch = this.versuche[p.pose] = (this.versuche[p.pose] ?? 0) + 1;
                this.z.busy(nur ? `${p.label} wird neu gemalt …` : `Pose ${i + 1} von ${liste.length}: ${p.label} …`);
                const pfad = await this.malen(p.englisch, `${f.id}-pose-${p.pose}`, vorlage, 0.84, poseSeed(f.id, versuch));
                const [cut] = await this.u.bild.schneiden(await this.vorbereitet(pfad), 1);
                if (cut) await this.poseSpeichern(p.pose, this.u.bild.normalisieren(cut));
            }
        } catch (e) {
            this.zeigen(e);
        } finally {
            this.z.busy(null);
        }
    }

    /** Cuts a picked sheet into its poses in reading order. */
    async sheet(sheet: Sheet, pfad: string): Promise<void> {
        this.z.fehler(null);
        this.z.busy("Posen werden ausgeschnitten …");
        try {
            const cuts = await this.u.bild.schneiden(await this.vorbereitet(pfad), sheet.posen.length);
            if (cuts.length === 0) throw new Error(KEINE_FIGUREN);
            for (const [k, cut] of cuts.entries()) await this.poseSpeichern(sheet.posen[k]!.pose, this.u.bild.normalisieren(cut));
            if (cuts.length < sheet.posen.length)
                this.z.fehler(`Nur ${cuts.length} von ${sheet.posen.length} Posen erkannt — die übrigen zeigen die stehende Figur.`);
        } catch (e) {
            this.zeigen(e);
        } finally {
            this.z.busy(null);
        }
    }
}
