// Frame pacing for the render loops: a loop draws only when its picture can change. Input, a camera move, an
// animation step or a data change wakes it (`wecken`), and it draws every frame for a short while; after that
// it draws only the ambient motion its scene asks for, at that rate, or nothing. Nothing is drawn while the
// page is hidden or the canvas is not shown. Each drawn frame is counted and the count published in the
// canvas's `data-bilder`, for the page's tests and tools.

/** How long a loop keeps drawing every frame after it was woken. */
export const WACH_MS = 1500;
/** The highest rate of ambient motion (breathing, bobbing, drifting dust). */
export const RUHE_FPS = 15;
/** Frames that arrive this early still count as due, so a 15/s pace on a 60/s display keeps every 4th frame. */
const SPIELRAUM_MS = 4;
/** How long an answer to "is the canvas on the screen and uncovered" holds. */
const SICHT_MS = 250;

/** Whether a modal panel that does not hold the element lies over all of it (its middle and four corners). */
export function bedeckt(el: Element): boolean {
    if (typeof document === "undefined" || !document.elementFromPoint) return false;
    const r = el.getBoundingClientRect();
    const punkte = [
        [r.left + r.width / 2, r.top + r.height / 2],
        [r.left + 2, r.top + 2],
        [r.right - 2, r.top + 2],
        [r.left + 2, r.bottom - 2],
        [r.right - 2, r.bottom - 2],
    ];
    return punkte.every(([x, y]) => {
        const oben = document.elementFromPoint(x!, y!);
        const panel = oben?.closest('[aria-modal="true"], dialog[open]');
        return !!panel && !panel.contains(el);
    });
}

/** Whether any of the element lies inside the window. */
function imFenster(el: Element): boolean {
    if (typeof window === "undefined" || !el.getBoundingClientRect) return true;
    const r = el.getBoundingClientRect();
    return r.right > 0 && r.bottom > 0 && r.left < window.innerWidth && r.top < window.innerHeight;
}

/** Whether the element is on the page and takes up room there (not in a closed or hidden part). */
export function gezeigt(el: Element | null | undefined): boolean {
    if (!el || !el.isConnected) return false;
    const h = el as HTMLElement;
    if (!h.clientWidth || !h.clientHeight) return false;
    const pruefen = (el as Element & { checkVisibility?: (o?: object) => boolean }).checkVisibility;
    return pruefen ? pruefen.call(el, { visibilityProperty: true, opacityProperty: false }) : true;
}

/** Whether the page's user asks for less motion. */
export function wenigerBewegung(): boolean {
    return typeof window !== "undefined" && (window.matchMedia?.("(prefers-reduced-motion: reduce)").matches ?? false);
}

/** Whether a wake-up asks anew if the canvas is seen: the engine's own motion leaves that as it was. */
export enum Sicht {
    Neu,
    Bleibt,
}

export interface BildtaktOptionen {
    /** The element whose `data-bilder` carries the count; also the one that must be shown. */
    leinwand?: HTMLElement | null;
    /** The ceiling while awake, in frames a second; none by default (every display frame). */
    hoechstens?: number;
    /** Whether the page is hidden: `document.hidden` unless a test says otherwise. */
    versteckt?: () => boolean;
}

export class Bildtakt {
    /** Frames drawn since the loop began. */
    gezeichnet = 0;
    private wachBis = -Infinity;
    private letztes = -Infinity;
    private abstand = 0;
    private readonly leinwand: HTMLElement | null;
    private readonly hoechstens: number;
    private readonly versteckt: () => boolean;
    private sichtBis = -Infinity;
    private sicht = true;

    constructor(o: BildtaktOptionen = {}) {
        this.leinwand = o.leinwand ?? null;
        this.hoechstens = o.hoechstens ?? Infinity;
        this.versteckt = o.versteckt ?? (() => typeof document !== "undefined" && document.hidden);
    }

    /**
     * The picture can change from now on for `ms`: draw every frame until then. Unless `Sicht.Bleibt`, what
     * woke the loop (input, a resize, a panel closing) may also have changed whether the canvas is seen.
     */
    wecken(jetzt = performance.now(), ms = WACH_MS, sicht = Sicht.Neu): void {
        this.wachBis = Math.max(this.wachBis, jetzt + ms);
        if (sicht === Sicht.Neu) this.sichtBis = -Infinity;
    }

    /** Whether the loop was woken and is still drawing every frame. */
    wach(jetzt: number): boolean {
        return jetzt < this.wachBis;
    }

    /**
     * Whether the view can be seen at all: the page shown, and the canvas on it, inside the window and not
     * under a modal panel. The canvas's part is looked at anew at most every quarter of a second.
     */
    sichtbar(jetzt = typeof performance !== "undefined" ? performance.now() : 0): boolean {
        if (this.versteckt()) return false;
        if (!this.leinwand) return true;
        if (jetzt >= this.sichtBis || jetzt < this.sichtBis - SICHT_MS) {
            this.sichtBis = jetzt + SICHT_MS;
            this.sicht = gezeigt(this.leinwand) && imFenster(this.leinwand) && !bedeckt(this.leinwand);
        }
        return this.sicht;
    }

    /**
     * Whether a frame is due at `jetzt`: while awake at the ceiling, otherwise at the ambient rate `ruhe`
     * (frames a second; 0 for a still picture). Never while the view cannot be seen.
     */
    faellig(jetzt: number, ruhe = 0): boolean {
        const rate = this.wach(jetzt) ? this.hoechstens : Math.min(ruhe, RUHE_FPS);
        if (!(rate > 0)) return false;
        this.abstand = 1000 / rate;
        if (jetzt - this.letztes < this.abstand - SPIELRAUM_MS) return false;
        return this.sichtbar(jetzt);
    }

    /** Counts a drawn frame and publishes the count. */
    gezeichnetBei(jetzt: number): void {
        // The pace keeps its own beat, so frames let through a little early never add up to a higher rate; a
        // loop that fell behind by more than a frame starts its beat anew.
        const takt = this.letztes + this.abstand;
        this.letztes = Number.isFinite(takt) && jetzt - takt < this.abstand ? takt : jetzt;
        this.gezeichnet++;
        if (this.leinwand) this.leinwand.dataset.bilder = String(this.gezeichnet);
    }
}

/** Whether a set of values (a camera's matrix, a figure's place) changed since the last call. */
export class Wechsel {
    private alt: number[] = [];

    geaendert(werte: readonly number[]): boolean {
        const anders = werte.length !== this.alt.length || werte.some((w, i) => w !== this.alt[i]);
        this.alt = [...werte];
        return anders;
    }
}
