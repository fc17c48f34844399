// The pointer aim's view of the page: every control, link and navigation point a click could be meant for,
// minus the companion's own parts, hidden, disabled, tiny, huge, off-screen, invisible and destructive ones.
import { LOKAL } from "../../shared/keys";
import { lokalLesen } from "../../shared/lokal";
import { wenigerBewegungGewuenscht } from "../../shared/ruhig";
import { boxPasst, gefaehrlich, ZIEL_AUSSER, ZIEL_AUSWAHL, type AhnungUmgebung, type Box, type Kandidat } from "./zielAhnung";

/** The aim is on unless the user prefers reduced motion or switched the glow or the aim off. */
export function ahnungErlaubt(): boolean {
    return !wenigerBewegungGewuenscht() && lokalLesen(LOKAL.plasma) !== "0" && lokalLesen(LOKAL.ahnung) !== "0";
}

/** The element whose box counts: a navigation point's icon when it has one. */
function gemessenesElement(el: Element): Element {
    return el.matches(".orbit-node") ? (el.querySelector(".orbit-icon") ?? el) : el;
}

function boxVon(el: Element): Box {
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, w: r.width, h: r.height };
}

function gesperrt(el: Element): boolean {
    if ((el as HTMLButtonElement).disabled === true) return true;
    if (el.getAttribute("aria-disabled") === "true") return true;
    return el.closest("[inert], [hidden], fieldset:disabled") !== null;
}

export function zieleSuchen(wurzel: Document = document): Kandidat<Element>[] {
    const breite = window.innerWidth;
    const hoehe = window.innerHeight;
    const aus: Kandidat<Element>[] = [];
    for (const el of wurzel.querySelectorAll(ZIEL_AUSWAHL)) {
        if (el.closest(ZIEL_AUSSER) || gesperrt(el)) continue;
        const m = gemessenesElement(el);
        const box = boxVon(m);
        if (!boxPasst(box, breite, hoehe)) continue;
        // Only plain class texts are checked by name (a drawing element's class is an object).
        if (typeof el.className === "string" && gefaehrlich(el.className, el.getAttribute("aria-label"), el.getAttribute("title"))) continue;
        const stil = getComputedStyle(el);
        if (stil.visibility === "hidden" || Number(stil.opacity) < 0.05) continue;
        if (getComputedStyle(m).pointerEvents === "none") continue;
        aus.push({ el, box });
    }
    return aus;
}

export const seitenUmgebung: AhnungUmgebung<Element> = {
    an: ahnungErlaubt,
    ziele: () => zieleSuchen(),
    messen: (el) => (el.isConnected ? boxVon(gemessenesElement(el)) : null),
    markieren: (el, an) => (an ? el.setAttribute("data-zauber", "1") : el.removeAttribute("data-zauber")),
    klicken: (el) => (el as HTMLElement).click(),
};
