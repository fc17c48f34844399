// The logo, the application icon and the tray icon, all drawn from Quonda's head.
import { zeichne, pose, BODEN, MASS } from "./puppet.mjs";

// Quonda's head (antenna included) cut out of a full figure picture, as an SVG fragment of `groesse`
// pixels square.
function kopfBild(farben, groesse, { leuchten = 0.35 } = {}) {
    const figur = zeichne(pose({ augen: "froh", mund: "grinsen", antenne: { leuchten } }), farben);
    const mitteY = BODEN + MASS.kopfY - 22;
    const seite = 2 * (MASS.kopfR + 46);
    const innen = figur.replace(/^<svg[^>]*>/, "").replace(/<\/svg>$/, "");
    return `<svg x="0" y="0" width="${groesse}" height="${groesse}" viewBox="${192 - seite / 2} ${mitteY - seite / 2} ${seite} ${seite}">${innen}</svg>`;
}

// The logo and the application icon: the head on a round night-blue badge with a violet rim.
export function logo(farben, groesse) {
    const r = groesse / 2;
    const rand = Math.max(1, groesse / 32);
    const kopf = Math.round(groesse * 0.86);
    const versatz = (groesse - kopf) / 2;
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${groesse}" height="${groesse}" viewBox="0 0 ${groesse} ${groesse}">`
        + `<defs><radialGradient id="grund" cx="0.5" cy="0.4" r="0.6"><stop offset="0" stop-color="#3b3f8f"/><stop offset="1" stop-color="#14183a"/></radialGradient>`
        + `<clipPath id="rund"><circle cx="${r}" cy="${r}" r="${r - rand}"/></clipPath></defs>`
        + `<circle cx="${r}" cy="${r}" r="${r - rand / 2}" fill="url(#grund)" stroke="${farben.grund}" stroke-width="${rand}"/>`
        + `<g clip-path="url(#rund)"><g transform="translate(${versatz} ${versatz + groesse * 0.04})">${kopfBild(farben, kopf)}</g></g>`
        + `</svg>`;
}

// The tray icon: small and bold, so the head alone, without the badge, on a transparent ground.
export function tray(farben, groesse) {
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${groesse}" height="${groesse}" viewBox="0 0 ${groesse} ${groesse}">`
        + kopfBild(farben, groesse, { leuchten: 0 }) + `</svg>`;
}
