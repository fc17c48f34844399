// A talk on the farm between Ziru and the apprentice: the partner's lines after a short pause, written
// answers through the tree, own words answered by the language model, the scene to listen to, and the lines
// read out in both voices one after the other. The state lives in `GespraechKern`; `HofGespraech` draws it.
import { LOKAL } from "../../shared/keys";
import { lokalLesen, lokalSchreiben } from "../../shared/lokal";
import type { Sprechen, Verlaufszeile } from "../spielwiese/vertrag";
import { lehrlingBaum, omniBaum, SPRECHER, zuhoerenSzene, type Baum, type Figur } from "./baeume";

export const STILLE_ZEILE = "Hm, dazu fällt mir gerade nichts ein — das Sprachmodell antwortet nicht. Nimm eine der Antworten unten.";

export interface Blase {
    wer: "ich" | "sie";
    /** Speaker of the line (for the scene, where both speak). */
    sprecher: Figur;
    text: string;
    /** The partner is still thinking. */
    denkt?: boolean;
    /** The quiet fallback line. */
    leise?: boolean;
}

export interface Uhr {
    setTimeout(f: () => void, ms: number): number;
    clearTimeout(id: number): void;
}

export interface GespraechOptionen {
    ich: Figur;
    schliessen(): void;
    beiZeile?(sprecher: Figur, text: string): void;
    verlauf?(): void;
    frage?(verlauf: readonly Verlaufszeile[], text: string): Promise<string | null>;
    sprich?(sprecher: Figur, text: string): Sprechen;
    uhr?: Uhr;
    /** Called after every change of what the window shows. */
    geaendert?(): void;
}

export const partnerVon = (ich: Figur): Figur => (ich === "omni" ? "lehrling" : "omni");
export const baumFuer = (ich: Figur): Baum => (ich === "omni" ? lehrlingBaum : omniBaum);
/** The partner's pause before a line shows. */
export const denkPause = (text: string) => Math.min(1100, 350 + 7 * text.length);

const seitenUhr = (): Uhr => ({ setTimeout: (f, ms) => window.setTimeout(f, ms), clearTimeout: (id) => window.clearTimeout(id) });

export class GespraechKern {
    readonly ich: Figur;
    readonly partner: Figur;
    readonly baum: Baum;
    aktuell = "start";
    readonly zeilen: Verlaufszeile[] = [];
    readonly blasen: Blase[] = [];
    /** The answers offered now; empty while the partner speaks. */
    antworten: (readonly [string, string])[] = [];
    /** An end node: only "Tschüss! (Esc)". */
    amEnde = false;
    wartet = false;
    geschlossen = false;
    ton: boolean;
    szeneLaeuft = false;
    private readonly uhr: Uhr;
    private readonly timer = new Set<number>();
    private readonly schlange: [Figur, string][] = [];
    private spricht: Sprechen | null = null;
    private szeneLauf = 0;

    constructor(private readonly o: GespraechOptionen) {
        this.ich = o.ich;
        this.partner = partnerVon(o.ich);
        this.baum = baumFuer(o.ich);
        this.uhr = o.uhr ?? seitenUhr();
        this.ton = o.sprich !== undefined && lokalLesen(LOKAL.gespraechTon) === "1";
        this.zeigeKnoten("start");
    }

    get mitFeld(): boolean {
        return this.o.frage !== undefined;
    }

    private nach(ms: number, f: () => void): void {
        const id = this.uhr.setTimeout(() => {
            this.timer.delete(id);
            if (!this.geschlossen) f();
        }, ms);
        this.timer.add(id);
    }

    private geaendert(): void {
        this.o.geaendert?.();
    }

    private stoppeTimer(): void {
        for (const id of this.timer) this.uhr.clearTimeout(id);
        this.timer.clear();
    }

    /** A node: the partner thinks, then says its line; the answers follow. */
    private zeigeKnoten(id: string): void {
        const k = this.baum[id];
        if (!k) return;
        this.aktuell = id;
        this.antworten = [];
        this.amEnde = false;
        const blase: Blase = { wer: "sie", sprecher: this.partner, text: "…", denkt: true };
        this.blasen.push(blase);
        this.wartet = true;
        this.geaendert();
        this.nach(denkPause(k.von), () => {
            blase.text = k.von;
            blase.denkt = false;
            this.wartet = false;
            this.gesagt("sie", this.partner, k.von);
            this.antworten = [...k.opt];
            this.amEnde = k.opt.length === 0;
            this.geaendert();
        });
    }

    /** A line said: into the history, the island's chat and, with sound on, the speech queue. */
    private gesagt(von: "ich" | "sie", sprecher: Figur, text: string): void {
        this.zeilen.push({ von, text });
        this.o.beiZeile?.(sprecher, text);
        if (this.ton && this.o.sprich) {
            this.schlange.push([sprecher, text]);
            if (!this.spricht) this.naechsteZeile();
        }
    }

    private naechsteZeile(): void {
        const n = this.schlange.shift();
        if (!n || this.geschlossen || !this.ton || !this.o.sprich) {
            this.schlange.length = 0;
            this.spricht = null;
            return;
        }
        const s = this.o.sprich(n[0], n[1]);
        this.spricht = s;
        void s.fertig.catch(() => undefined).then(() => {
            if (this.spricht !== s) return;
            this.spricht = null;
            this.beiGesprochen?.();
            this.naechsteZeile();
        });
    }

    /** Called once a line has been spoken (the scene waits for it with sound on). */
    private beiGesprochen: (() => void) | null = null;

    /** Answer number i (0 …). */
    waehle(i: number): boolean {
        if (this.wartet || this.szeneLaeuft || this.geschlossen) return false;
        if (this.amEnde) return false;
        const a = this.antworten[i];
        if (!a) return false;
        this.blasen.push({ wer: "ich", sprecher: this.ich, text: a[0] });
        this.gesagt("ich", this.ich, a[0]);
        this.zeigeKnoten(a[1]);
        return true;
    }

    /** Own words, answered by the language model in the partner's role. */
    eigeneWorte(text: string): boolean {
        const t = text.trim().slice(0, 240);
        if (!this.o.frage || this.wartet || this.szeneLaeuft || this.geschlossen || t === "") return false;
        const vorher = this.zeilen.slice(-8);
        this.blasen.push({ wer: "ich", sprecher: this.ich, text: t });
        this.gesagt("ich", this.ich, t);
        const blase: Blase = { wer: "sie", sprecher: this.partner, text: "…", denkt: true };
        this.blasen.push(blase);
        const offen = this.antworten;
        this.antworten = [];
        this.wartet = true;
        this.geaendert();
        const fertig = (antwort: string | null) => {
            if (this.geschlossen) return;
            const a = antwort?.trim() ?? "";
            blase.denkt = false;
            if (a) {
                blase.text = a;
                this.gesagt("sie", this.partner, a);
            } else {
                blase.text = STILLE_ZEILE;
                blase.leise = true;
            }
            this.wartet = false;
            if (this.szeneLaeuft) return this.geaendert();
            this.antworten = offen.length || this.amEnde ? offen : [...(this.baum[this.aktuell]?.opt ?? [])];
            this.geaendert();
        };
        this.o.frage(vorher, t).then(fertig, () => fertig(null));
        return true;
    }

    /** The scene: twelve lines; afterwards the talk starts again at "start". */
    zuhoeren(): void {
        if (this.geschlossen) return;
        this.stoppeTimer();
        const lauf = ++this.szeneLauf;
        this.szeneLaeuft = true;
        this.antworten = [];
        this.amEnde = false;
        this.wartet = false;
        const zeile = (i: number) => {
            if (lauf !== this.szeneLauf || this.geschlossen) return;
            if (i >= zuhoerenSzene.length) {
                this.szeneLaeuft = false;
                this.zeigeKnoten("start");
                return;
            }
            const [wer, text] = zuhoerenSzene[i]!;
            const blase: Blase = { wer: wer === this.ich ? "ich" : "sie", sprecher: wer, text: "…", denkt: true };
            this.blasen.push(blase);
            this.geaendert();
            this.nach(600, () => {
                blase.text = text;
                blase.denkt = false;
                const mitTon = this.ton && this.o.sprich !== undefined;
                this.gesagt(blase.wer, wer, text);
                this.geaendert();
                if (mitTon) {
                    let weiter = false;
                    this.beiGesprochen = () => {
                        if (weiter || this.schlange.length > 0) return;
                        weiter = true;
                        this.beiGesprochen = null;
                        this.nach(500, () => zeile(i + 1));
                    };
                    // Sound switched off meanwhile: go on by the reading time.
                    this.nach(1700 + 22 * text.length + 30000, () => {
                        if (!weiter) {
                            weiter = true;
                            zeile(i + 1);
                        }
                    });
                } else this.nach(1700 + 22 * text.length, () => zeile(i + 1));
            });
        };
        zeile(0);
    }

    setzeTon(an: boolean): void {
        if (!this.o.sprich) return;
        this.ton = an;
        lokalSchreiben(LOKAL.gespraechTon, an ? "1" : "0");
        if (!an) {
            this.schlange.length = 0;
            const s = this.spricht;
            this.spricht = null;
            s?.stopp();
            const w = this.beiGesprochen;
            this.beiGesprochen = null;
            w?.();
        }
        this.geaendert();
    }

    /** Keys while the talk is open: Escape closes, 1 … 3 choose an answer. True when the key was taken. */
    taste(key: string): boolean {
        if (key === "Escape") {
            this.schliesse();
            return true;
        }
        if (key === "1" || key === "2" || key === "3") {
            this.waehle(Number(key) - 1);
            return true;
        }
        return false;
    }

    schliesse(): void {
        if (this.geschlossen) return;
        this.geschlossen = true;
        this.stoppeTimer();
        this.schlange.length = 0;
        const s = this.spricht;
        this.spricht = null;
        s?.stopp();
        this.o.schliessen();
    }

    verlauf(): void {
        if (!this.o.verlauf) return;
        const v = this.o.verlauf;
        this.schliesse();
        v();
    }
}

/** The talk window: head, bubbles, answers, own words, foot. Returns its core. */
export function HofGespraech(el: HTMLElement, o: Omit<GespraechOptionen, "geaendert" | "uhr">): GespraechKern {
    const ich = SPRECHER[o.ich];
    const sie = SPRECHER[partnerVon(o.ich)];
    const fenster = document.createElement("div");
    fenster.className = "hof-gespraech";
    fenster.dataset.escEigen = "";
    fenster.setAttribute("role", "dialog");
    fenster.setAttribute("aria-label", `Gespräch mit ${sie.name}`);
    fenster.innerHTML = `
        <header><span class="hg-symbol"></span><div><strong class="hg-name"></strong><small class="hg-mit"></small></div>
        <button class="hg-zu" aria-label="Schließen" title="Schließen (Esc)">✕</button></header>
        <div class="hg-liste"></div><div class="hg-antworten"></div>
        <form class="hg-form"><input maxlength="240" /><button type="submit" aria-label="Senden">➤</button></form>
        <footer><button class="hg-zuhoeren">🎧 Zuhören</button><button class="hg-ton" title="Die Zeilen mit den Stimmen von Ziru und dem Ruzevozodezira vorlesen"></button>
        <button class="hg-verlauf" title="Das Gespräch steht auch im Chat der Spielwiese-Insel">📜 Verlauf</button><span class="hg-hinweis">↑ ↓ blättern · Esc: Tschüss</span></footer>`;
    const $ = <T extends HTMLElement>(s: string) => fenster.querySelector(s) as T;
    $(".hg-symbol").textContent = sie.symbol;
    $(".hg-name").textContent = sie.name;
    $(".hg-mit").textContent = `im Gespräch mit ${ich.name}`;
    const liste = $(".hg-liste");
    const antworten = $(".hg-antworten");
    const form = $<HTMLFormElement>(".hg-form");
    const feld = form.querySelector("input")!;
    feld.placeholder = `Eigene Worte an ${sie.name} …`;
    if (!o.frage) form.remove();
    const ton = $<HTMLButtonElement>(".hg-ton");
    if (!o.sprich) ton.remove();
    if (!o.beiZeile || !o.verlauf) $(".hg-verlauf").remove();
    let gezeigt = 0;
    const zeichne = () => {
        const g = k;
        if (!g) return;
        while (liste.children.length > g.blasen.length) liste.lastElementChild?.remove();
        g.blasen.forEach((b, i) => {
            let d = liste.children[i] as HTMLElement | undefined;
            if (!d) {
                d = document.createElement("div");
                liste.append(d);
            }
            d.className = `hg-blase ${b.wer}${b.denkt ? " denkt" : ""}${b.leise ? " leise" : ""}`;
            d.dataset.sprecher = b.sprecher;
            d.textContent = b.text;
        });
        if (g.blasen.length !== gezeigt) {
            gezeigt = g.blasen.length;
            liste.scrollTop = liste.scrollHeight;
        }
        antworten.replaceChildren(
            ...(g.amEnde ? [["Tschüss! (Esc)", ""] as const] : g.antworten).map(([text], i) => {
                const b = document.createElement("button");
                b.className = "hg-antwort";
                b.textContent = g.amEnde ? text : `${i + 1}. ${text}`;
                b.onclick = () => (g.amEnde ? g.schliesse() : g.waehle(i));
                return b;
            }),
        );
        ton.textContent = g.ton ? "🔊 Ton" : "🔇 Ton";
        feld.disabled = g.wartet || g.szeneLaeuft;
    };
    let k: GespraechKern | null = null;
    const tasten = (e: KeyboardEvent) => {
        if (!k || k.geschlossen) return;
        if (e.target === feld && e.key !== "Escape") return;
        e.stopImmediatePropagation();
        if (k.taste(e.key)) {
            e.preventDefault();
            return;
        }
        const seite = liste.clientHeight * 0.85;
        const weg = { ArrowUp: -56, ArrowDown: 56, PageUp: -seite, PageDown: seite }[e.key];
        if (weg !== undefined) {
            e.preventDefault();
            liste.scrollBy({ top: weg, behavior: "smooth" });
        }
    };
    window.addEventListener("keydown", tasten, true);
    k = new GespraechKern({
        ...o,
        schliessen: () => {
            window.removeEventListener("keydown", tasten, true);
            fenster.remove();
            o.schliessen();
        },
        geaendert: zeichne,
    });
    const kern = k;
    $(".hg-zu").onclick = () => kern.schliesse();
    $(".hg-zuhoeren").onclick = () => kern.zuhoeren();
    ton.onclick = () => kern.setzeTon(!kern.ton);
    $(".hg-verlauf").onclick = () => kern.verlauf();
    form.onsubmit = (e) => {
        e.preventDefault();
        if (kern.eigeneWorte(feld.value)) feld.value = "";
    };
    el.append(fenster);
    zeichne();
    return kern;
}
