// The team chat's turns: a message goes out, the responders answer one after the other (model or rules),
// each line shown, said in the map, stored and, with sound on, spoken. A new message or leaving team play
// ends the running turn; answers of an older turn are dropped.
import type { FigurName } from "./bewegung";
import { antwortende, blasenText, lageText, nutzerText, regelAntwort, saeubern, type ChatZeile, type Held, type Lage, type Zufall } from "./rede";

export const MAX_ZEILEN = 80;

export interface ChatDienste {
    /** The chat model, or null when none is available. */
    modell: (() => ((system: string, nutzer: string) => Promise<string>) | null);
    /** The figure's identity, style and tone, each followed by a blank line. */
    rolle(figur: FigurName): string;
    /** Said in the map for some seconds. */
    sage(figur: FigurName, text: string, sekunden: number): void;
    /** Stored in the Spielwiese chat. */
    zeile(figur: FigurName, text: string): void;
    /** Spoken in the figure's voice; resolves when the speech ends. */
    sprich(figur: FigurName, text: string): Promise<void>;
    stilleSprache(): void;
    tonAn(): boolean;
    lage(): Lage | null;
    zufall?: Zufall;
}

export class TeamChat {
    zeilen: ChatZeile[] = [];
    denkt: FigurName | null = null;
    spricht: FigurName | null = null;
    regelnBenutzt = false;
    ungelesen = 0;
    offen = false;
    private runde = 0;
    beiAenderung: () => void = () => {};

    constructor(private readonly d: ChatDienste) {}

    private hinzu(z: ChatZeile): void {
        this.zeilen = [...this.zeilen, z].slice(-MAX_ZEILEN);
        if (z.von !== "du" && !this.offen) this.ungelesen++;
        this.beiAenderung();
    }

    /** Ends the running turn and any speech. */
    abbrechen(): void {
        this.runde++;
        this.denkt = null;
        this.spricht = null;
        this.d.stilleSprache();
        this.beiAenderung();
    }

    async sende(roh: string): Promise<void> {
        const text = roh.trim().slice(0, 300);
        const lage = this.d.lage();
        if (!text || !lage) return;
        this.abbrechen();
        const runde = this.runde;
        const verlauf = this.zeilen;
        this.hinzu({ von: "du", text });
        this.d.zeile(lage.held, text);
        const zufall = this.d.zufall ?? Math.random;
        for (const figur of antwortende(text, lage.held, zufall)) {
            if (runde !== this.runde) return;
            this.denkt = figur;
            this.beiAenderung();
            const antwort = await this.antwort(figur, text, verlauf, lage, zufall);
            if (runde !== this.runde) return;
            this.denkt = null;
            this.hinzu({ von: figur, text: antwort });
            this.d.sage(figur, blasenText(antwort), 7);
            this.d.zeile(figur, antwort);
            if (this.d.tonAn()) {
                this.spricht = figur;
                this.beiAenderung();
                await this.d.sprich(figur, antwort).catch(() => undefined);
                if (runde !== this.runde) return;
                this.spricht = null;
                this.beiAenderung();
            }
        }
    }

    private async antwort(figur: FigurName, text: string, verlauf: readonly ChatZeile[], lage: Lage, zufall: Zufall): Promise<string> {
        const modell = this.d.modell();
        if (modell) {
            try {
                const a = saeubern(await modell(this.d.rolle(figur) + lageText(lage), nutzerText(verlauf, text, lage.held as Held, figur)), figur);
                if (a) return a;
            } catch (e) {
                console.error("Team-Chat: Modell", e);
            }
        }
        this.regelnBenutzt = true;
        return regelAntwort(figur, text, zufall);
    }
}
