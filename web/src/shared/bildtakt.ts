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
    private readonly leinwand: HTMLElement | null;
    private readonly hoechstens: number;
    private readonly versteckt: () => boolean;

    constructor(o: BildtaktOptionen = {}) {
        this.leinwand = o.leinwand ?? null;
        this.hoechstens = o.hoechstens ?? Infinity;
        this.versteckt = o.versteckt ?? (() => typeof document !== "undefined" && document.hidden);
    }

    /** The picture can change from now on for `ms`: draw every frame until then. */
    wecken(jetzt = performance.now(), ms = WACH_MS): void {
        this.wachBis = Math.max(this.wachBis, jetzt + ms);
    }

    /** Whether the loop was woken and is still drawing every frame. */
    wach(jetzt: number): boolean {
        return jetzt < this.wachBis;
    }

    /** Whether the view can be seen at all: the page shown and the canvas on it. */
    sichtbar(): boolean {
        if (this.versteckt()) return false;
        return this.leinwand ? gezeigt(this.leinwand) : true;
    }

    /**
     * Whether a frame is due at `jetzt`: while awake at the ceiling, otherwise at the ambient rate `ruhe`
     * (frames a second; 0 for a still picture). Never while the view cannot be seen.
     */
    faellig(jetzt: number, ruhe = 0): boolean {
        if (!this.sichtbar()) return false;
        const rate = this.wach(jetzt) ? this.hoechstens : Math.min(ruhe, RUHE_FPS);
        if (!(rate > 0)) return false;
        return jetzt - this.letztes >= 1000 / rate - SPIELRAUM_MS;
    }

    /** Counts a drawn frame and publishes the count. */
    gezeichnetBei(jetzt: number): void {
        this.letztes = jetzt;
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
