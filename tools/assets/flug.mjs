// Dud's flight views: one still per direction of travel, drawn with his puppet in a flying pose (ears
// streaming, arms ahead, legs trailing) and turned so that his head leads. The views to the left are the
// ones to the right mirrored; "frontal" and "rueckwaerts" show him coming towards and going away from the
// viewer, the "-von-" views a level flight seen a little from above or below, the "geneigt" views a
// banked turn.
//
// A view is first drawn on a large square canvas at his frame scale (`rohSvg`); the generator measures
// what is covered and places it, at the manifest's scale, centred on the view's fixed canvas (`ansichtSvg`),
// made smaller only where the view's size leaves less room than that.
import { BODEN, pose, zeichne } from "./puppet.mjs";
import * as lui from "./lui.mjs";

export const ROH = 1200;

const S = (a, b) => ({ a, b });

// Flying to the side: lying in the air, arms reaching ahead, ears and tail streaming back.
const seitlich = (kopf, extra = {}) => pose({
    ansicht: "rechts", armL: S(168, 4), armR: S(176, -4), ohren: 0.75, schwanz: 40, augen: "froh", mund: "grinsen",
    beinL: { heben: 8, x: -10, dreh: 30 }, beinR: { heben: 22, x: 10, dreh: 40 }, kopf: { dreh: kopf, x: 6 }, blick: { x: 0.8, y: 0 },
    ...extra,
});

// Coming towards the viewer: legs hidden behind him, ears spread, arms reaching out towards us.
const frontal = () => pose({ armL: S(118, -24), armR: S(118, -24), ohren: 0.85, beine: false, augen: "gross", mund: "grinsen", brauen: "hoch", schwanz: 0 });

// name → {pose, dreh (degrees, clockwise; 0 = head up), spiegeln, stauchen (vertical squash after turning)}
export const ANSICHTEN = {
    rechts: { pose: seitlich(-62), dreh: 80 },
    "rechts-oben": { pose: seitlich(-30), dreh: 42 },
    oben: { pose: seitlich(0, { ansicht: "vorne", armL: S(174, 0), armR: S(174, 0), ohren: 0, schwanz: 10, blick: { x: 0, y: -0.8 } }), dreh: 0 },
    "rechts-unten": { pose: seitlich(-95), dreh: 132 },
    unten: { pose: seitlich(0, { ansicht: "hinten", armL: S(174, 0), armR: S(174, 0), ohren: 0, schwanz: 10 }), dreh: 180 },
    frontal: { pose: frontal(), dreh: 0 },
    rueckwaerts: { pose: pose({ ansicht: "hinten", armL: S(150, 10), armR: S(150, 10), ohren: 0.6, schwanz: 20, beinL: { heben: 30, dreh: 20 }, beinR: { heben: 30, dreh: 20 } }), dreh: 0 },
    "rechts-von-oben": { pose: seitlich(-70, { blick: { x: 0.7, y: 0.6 }, augen: "offen" }), dreh: 86, stauchen: 0.84 },
    "rechts-von-unten": { pose: seitlich(-56, { blick: { x: 0.7, y: -0.6 }, augen: "offen", mund: "offen" }), dreh: 94, stauchen: 0.8 },
    "frontal-links-geneigt": { pose: frontal(), dreh: -22 },
    "frontal-rechts-geneigt": { pose: frontal(), dreh: 22 },
};
for (const name of ["links", "links-oben", "links-unten", "links-von-oben", "links-von-unten"])
    ANSICHTEN[name] = { ...ANSICHTEN[name.replace("links", "rechts")], spiegeln: true };

// The figure's drawing inside a view, around its middle, without the outer <svg>.
function innen(name) {
    const a = ANSICHTEN[name];
    const svg = zeichne(a.pose, lui.farben, { bau: lui.bau });
    const teil = svg.replace(/^<svg[^>]*>/, "").replace(/<\/svg>$/, "");
    // The puppet stands at (192, BODEN); its middle is about 220 px above its feet.
    const spiegel = a.spiegeln ? "scale(-1 1) " : "";
    return `<g transform="${spiegel}scale(1 ${a.stauchen ?? 1}) rotate(${a.dreh}) translate(-192 ${-(BODEN - 220)})">${teil}</g>`;
}

// The view on a large canvas at frame scale, for measuring what it covers.
export function rohSvg(name) {
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${ROH}" height="${ROH}" viewBox="0 0 ${ROH} ${ROH}">`
        + `<g transform="translate(${ROH / 2} ${ROH / 2})">${innen(name)}</g></svg>`;
}

// The finished view: `box` is what `rohSvg` covers ({x0, y0, x1, y1} in its pixels), placed in the middle
// of a `w` × `h` canvas at `massstab`, or smaller so that a margin of 8 px stays clear.
export function ansichtSvg(name, w, h, box, massstab) {
    const bw = box.x1 - box.x0;
    const bh = box.y1 - box.y0;
    const s = Math.min(massstab, (w - 16) / bw, (h - 16) / bh);
    const cx = (box.x0 + box.x1) / 2 - ROH / 2;
    const cy = (box.y0 + box.y1) / 2 - ROH / 2;
    const r = (x) => Math.round(x * 10000) / 10000;
    return {
        massstab: s,
        svg: `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`
            + `<g transform="translate(${w / 2} ${h / 2}) scale(${r(s)}) translate(${r(-cx)} ${r(-cy)})">${innen(name)}</g></svg>`,
    };
}
