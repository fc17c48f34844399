// Props around the figure: things it holds (cup, microphone, pencil, camera) and signs of what it feels
// (sparkles, a heart, music notes, thought dots, drops of water). Each is drawn in the upper body's space
// (origin between the feet, y up is negative), so hand positions from the puppet can be used directly.

function n(x) {
    const s = x.toFixed(2).replace(/\.?0+$/, "");
    return s === "-0" ? "0" : s;
}

function funke(x, y, g, farbe, linie) {
    const d = `M${n(x)} ${n(y - g)} Q${n(x + g * 0.18)} ${n(y - g * 0.18)} ${n(x + g)} ${n(y)} Q${n(x + g * 0.18)} ${n(y + g * 0.18)} ${n(x)} ${n(y + g)}`
        + ` Q${n(x - g * 0.18)} ${n(y + g * 0.18)} ${n(x - g)} ${n(y)} Q${n(x - g * 0.18)} ${n(y - g * 0.18)} ${n(x)} ${n(y - g)} Z`;
    return `<path d="${d}" fill="${farbe}" stroke="${linie}" stroke-width="2.5" stroke-linejoin="round"/>`;
}

function herz(x, y, g, farben) {
    const d = `M${n(x)} ${n(y + g * 0.9)} C ${n(x - g * 1.4)} ${n(y)} ${n(x - g * 0.9)} ${n(y - g * 1.1)} ${n(x)} ${n(y - g * 0.35)}`
        + ` C ${n(x + g * 0.9)} ${n(y - g * 1.1)} ${n(x + g * 1.4)} ${n(y)} ${n(x)} ${n(y + g * 0.9)} Z`;
    return `<path d="${d}" fill="${farben.herz}" stroke="${farben.linie}" stroke-width="4" stroke-linejoin="round"/>`
        + `<ellipse cx="${n(x - g * 0.45)}" cy="${n(y - g * 0.35)}" rx="${n(g * 0.18)}" ry="${n(g * 0.12)}" fill="#ffffff" opacity="0.8"/>`;
}

function note(x, y, g, farben, doppelt) {
    const l = farben.linie;
    let svg = `<ellipse cx="${n(x)}" cy="${n(y)}" rx="${n(g * 0.55)}" ry="${n(g * 0.4)}" transform="rotate(-20 ${n(x)} ${n(y)})" fill="${farben.note}" stroke="${l}" stroke-width="3"/>`
        + `<line x1="${n(x + g * 0.48)}" y1="${n(y - 2)}" x2="${n(x + g * 0.48)}" y2="${n(y - g * 1.8)}" stroke="${l}" stroke-width="4" stroke-linecap="round"/>`;
    if (doppelt)
        svg += `<ellipse cx="${n(x + g * 1.3)}" cy="${n(y - g * 0.3)}" rx="${n(g * 0.55)}" ry="${n(g * 0.4)}" transform="rotate(-20 ${n(x + g * 1.3)} ${n(y - g * 0.3)})" fill="${farben.note}" stroke="${l}" stroke-width="3"/>`
            + `<line x1="${n(x + g * 1.78)}" y1="${n(y - g * 0.32)}" x2="${n(x + g * 1.78)}" y2="${n(y - g * 2.1)}" stroke="${l}" stroke-width="4" stroke-linecap="round"/>`
            + `<line x1="${n(x + g * 0.48)}" y1="${n(y - g * 1.8)}" x2="${n(x + g * 1.78)}" y2="${n(y - g * 2.1)}" stroke="${l}" stroke-width="7" stroke-linecap="round"/>`;
    else
        svg += `<path d="M${n(x + g * 0.48)} ${n(y - g * 1.8)} q${n(g * 0.7)} ${n(g * 0.3)} ${n(g * 0.5)} ${n(g * 0.9)}" fill="none" stroke="${l}" stroke-width="4" stroke-linecap="round"/>`;
    return svg;
}

function tropfen(x, y, g, fuellung, linie, dreh = 0) {
    const d = `M${n(x)} ${n(y - g)} Q${n(x + g * 0.75)} ${n(y)} ${n(x + g * 0.6)} ${n(y + g * 0.45)} A ${n(g * 0.62)} ${n(g * 0.62)} 0 0 1 ${n(x - g * 0.6)} ${n(y + g * 0.45)} Q${n(x - g * 0.75)} ${n(y)} ${n(x)} ${n(y - g)} Z`;
    return `<path d="${d}" transform="rotate(${n(dreh)} ${n(x)} ${n(y)})" fill="${fuellung}" stroke="${linie}" stroke-width="3" stroke-linejoin="round"/>`;
}

export function requisit(r, { haende, farben, kopfY, kopfX, senkung = 0 }) {
    const l = farben.linie;
    const hand = r.hand === "links" ? haende.links : haende.rechts;
    switch (r.art) {
    case "funken":
        return r.punkte.map(([x, y, g]) => funke(x, y, g, r.farbe ?? farben.glut, l)).join("");
    case "herz":
        return herz(r.x, r.y, r.g ?? 22, farben);
    case "noten":
        return r.punkte.map(([x, y, g], i) => note(x, y, g, farben, i % 2 === 1)).join("");
    case "gedanken": {
        // Thought dots rising from the head to the upper right, the last one largest.
        const punkte = [[kopfX + 92, kopfY - 62, 7], [kopfX + 116, kopfY - 86, 10], [kopfX + 142, kopfY - 116, 14]];
        return punkte.slice(0, r.anzahl).map(([x, y, g]) => `<circle cx="${n(x)}" cy="${n(y)}" r="${g}" fill="#ffffff" stroke="${l}" stroke-width="3.5"/>`).join("");
    }
    case "frage": {
        const x = kopfX + 150;
        const y = kopfY - 148;
        return `<path d="M${n(x - 12)} ${n(y - 10)} Q${n(x - 12)} ${n(y - 28)} ${n(x + 2)} ${n(y - 28)} Q${n(x + 16)} ${n(y - 28)} ${n(x + 14)} ${n(y - 12)} Q${n(x + 12)} ${n(y - 2)} ${n(x + 2)} ${n(y + 4)} L${n(x + 2)} ${n(y + 12)}" fill="none" stroke="${l}" stroke-width="7" stroke-linecap="round" stroke-linejoin="round"/>`
            + `<circle cx="${n(x + 2)}" cy="${n(y + 26)}" r="5" fill="${l}"/>`;
    }
    case "ausruf": {
        const x = r.x ?? kopfX + 112;
        const y = r.y ?? kopfY - 110;
        const g = r.g ?? 1;
        return `<path d="M${n(x - 7 * g)} ${n(y - 34 * g)} L${n(x + 7 * g)} ${n(y - 34 * g)} L${n(x + 3 * g)} ${n(y + 6 * g)} L${n(x - 3 * g)} ${n(y + 6 * g)} Z" fill="${farben.ausruf}" stroke="${l}" stroke-width="3.5" stroke-linejoin="round"/>`
            + `<circle cx="${n(x)}" cy="${n(y + 20 * g)}" r="${n(6 * g)}" fill="${farben.ausruf}" stroke="${l}" stroke-width="3.5"/>`;
    }
    case "zzz":
        return (r.buchstaben ?? [[kopfX + 92, kopfY - 70, 18], [kopfX + 118, kopfY - 104, 24], [kopfX + 148, kopfY - 144, 30]])
            .map(([x, y, g]) => `<path d="M${n(x - g / 2)} ${n(y - g / 2)} L${n(x + g / 2)} ${n(y - g / 2)} L${n(x - g / 2)} ${n(y + g / 2)} L${n(x + g / 2)} ${n(y + g / 2)}" fill="none" stroke="${farben.schatten}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>`)
            .join("");
    case "schweiss":
        return tropfen(kopfX + (r.seite ?? 1) * 88, kopfY - 30, 12, "#bfe9ff", l, (r.seite ?? 1) * 20);
    case "striche":
        // Motion lines beside the body.
        return r.punkte.map(([x, y, lang]) => `<line x1="${n(x)}" y1="${n(y)}" x2="${n(x + lang)}" y2="${n(y)}" stroke="${farben.schatten}" stroke-width="5" stroke-linecap="round" opacity="0.75"/>`).join("");
    case "wasserkugel":
        return `<circle cx="${n(r.x)}" cy="${n(r.y)}" r="${n(r.g)}" fill="url(#wasser)" stroke="#2d7fb8" stroke-width="3" opacity="${n(r.deckkraft ?? 0.95)}"/>`
            + `<ellipse cx="${n(r.x - r.g * 0.35)}" cy="${n(r.y - r.g * 0.4)}" rx="${n(r.g * 0.28)}" ry="${n(r.g * 0.18)}" fill="#ffffff" opacity="0.85"/>`;
    case "wasserbogen": {
        // An arc of water over the head from one hand to the other.
        const { links, rechts } = haende;
        const hoehe = r.hoehe ?? 150;
        const d = `M${n(links.x)} ${n(links.y)} Q${n((links.x + rechts.x) / 2)} ${n(Math.min(links.y, rechts.y) - hoehe)} ${n(rechts.x)} ${n(rechts.y)}`;
        return `<path d="${d}" fill="none" stroke="#2d7fb8" stroke-width="${n((r.dicke ?? 16) + 6)}" stroke-linecap="round" opacity="0.9"/>`
            + `<path d="${d}" fill="none" stroke="${farben.wasser}" stroke-width="${n(r.dicke ?? 16)}" stroke-linecap="round"/>`
            + `<path d="${d}" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" stroke-dasharray="18 26" opacity="0.8"/>`;
    }
    case "wirbel": {
        // A spiral of water circling the figure.
        let d = "";
        const schritte = 40;
        for (let i = 0; i <= schritte; i++) {
            const t = i / schritte;
            const w = r.start + t * Math.PI * 3.2;
            const rad = 70 + t * 80;
            const x = Math.cos(w) * rad * 1.15;
            const y = -220 + Math.sin(w) * rad * 0.55 - t * 60;
            d += `${i === 0 ? "M" : "L"}${n(x)} ${n(y)} `;
        }
        return `<path d="${d.trim()}" fill="none" stroke="#2d7fb8" stroke-width="14" stroke-linecap="round" stroke-linejoin="round" opacity="0.75"/>`
            + `<path d="${d.trim()}" fill="none" stroke="${farben.wasser}" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>`;
    }
    case "spritzer":
        return r.punkte.map(([x, y, g, dreh]) => tropfen(x, y, g, "url(#wasser)", "#2d7fb8", dreh)).join("");
    case "tasse": {
        const x = hand.x + (r.dx ?? 0);
        const y = hand.y + (r.dy ?? -6);
        const kipp = r.kipp ?? 0;
        return `<g transform="translate(${n(x)} ${n(y)}) rotate(${n(kipp)})">`
            + `<path d="M16 -14 q18 0 18 14 q0 14 -18 14" fill="none" stroke="${l}" stroke-width="9"/>`
            + `<path d="M16 -14 q18 0 18 14 q0 14 -18 14" fill="none" stroke="${farben.tasse}" stroke-width="4"/>`
            + `<path d="M-22 -24 L22 -24 L18 20 Q0 28 -18 20 Z" fill="${farben.tasse}" stroke="${l}" stroke-width="5" stroke-linejoin="round"/>`
            + `<ellipse cx="0" cy="-24" rx="22" ry="6" fill="#8a5a3a" stroke="${l}" stroke-width="4"/>`
            + `<path d="M-10 -2 q4 -8 8 0 q4 8 8 0" fill="none" stroke="${farben.hell}" stroke-width="3" stroke-linecap="round"/>`
            + (r.dampf ? `<path d="M-6 -36 q-8 -10 0 -20 q8 -10 0 -20 M8 -36 q-8 -10 0 -20" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>` : "")
            + `</g>`;
    }
    case "mikrofon": {
        const x = hand.x;
        const y = hand.y;
        const kipp = r.kipp ?? -20;
        return `<g transform="translate(${n(x)} ${n(y)}) rotate(${n(kipp)})">`
            + `<rect x="-7" y="-8" width="14" height="46" rx="6" fill="#3a3f52" stroke="${l}" stroke-width="4"/>`
            + `<circle cx="0" cy="-22" r="17" fill="#c9cfdd" stroke="${l}" stroke-width="5"/>`
            + `<path d="M-11 -28 L11 -28 M-13 -20 L13 -20 M-10 -12 L10 -12" stroke="#8a91a6" stroke-width="2.5"/>`
            + `</g>`;
    }
    case "stift": {
        const x = hand.x;
        const y = hand.y;
        const kipp = r.kipp ?? 30;
        return `<g transform="translate(${n(x)} ${n(y)}) rotate(${n(kipp)})">`
            + `<path d="M-6 -40 L6 -40 L6 14 L0 28 L-6 14 Z" fill="${farben.stift}" stroke="${l}" stroke-width="4" stroke-linejoin="round"/>`
            + `<path d="M-6 14 L6 14 L0 28 Z" fill="#f3d7a8" stroke="${l}" stroke-width="3" stroke-linejoin="round"/>`
            + `<rect x="-6" y="-48" width="12" height="9" rx="3" fill="#ff9ec7" stroke="${l}" stroke-width="3"/>`
            + `</g>`;
    }
    case "kamera": {
        const x = (haende.links.x + haende.rechts.x) / 2;
        const y = (haende.links.y + haende.rechts.y) / 2 + (r.dy ?? 0);
        return `<g transform="translate(${n(x)} ${n(y)})">`
            + `<rect x="-40" y="-26" width="80" height="52" rx="10" fill="#3a3f52" stroke="${l}" stroke-width="5"/>`
            + `<rect x="-18" y="-36" width="24" height="12" rx="3" fill="#3a3f52" stroke="${l}" stroke-width="4"/>`
            + `<circle cx="0" cy="0" r="17" fill="#9fb8ff" stroke="${l}" stroke-width="5"/>`
            + `<circle cx="-5" cy="-5" r="5" fill="#ffffff" opacity="0.85"/>`
            + `<circle cx="28" cy="-15" r="4" fill="#ff5a5a"/>`
            + `</g>`;
    }
    case "zeichnung": {
        // A sheet with a few lines on it, drawn where the pencil is.
        const x = r.x;
        const y = r.y;
        return `<g transform="translate(${n(x)} ${n(y)}) rotate(-8)">`
            + `<rect x="-54" y="-40" width="108" height="80" rx="6" fill="#fffdf6" stroke="${l}" stroke-width="4"/>`
            + `<path d="M-38 14 q16 -30 32 -6 q14 20 30 -14" fill="none" stroke="${farben.grund}" stroke-width="5" stroke-linecap="round"/>`
            + `<circle cx="26" cy="-18" r="9" fill="none" stroke="#ffb43a" stroke-width="4"/>`
            + `</g>`;
    }
    case "ohr": {
        // Sound waves arriving at the listening ear.
        const x = kopfX - 112;
        const y = kopfY - 30;
        return [0, 1, 2].map((i) => `<path d="M${n(x - i * 14)} ${n(y - 14 - i * 8)} q${n(-10 - i * 4)} ${n(14 + i * 8)} 0 ${n(28 + i * 16)}" fill="none" stroke="${farben.schatten}" stroke-width="4.5" stroke-linecap="round" opacity="${n(0.9 - i * 0.25)}"/>`).join("");
    }
    case "welle": {
        // A wave rolling in from behind, `hoehe` pixels high, its crest curling over at `kamm` (-1 left .. 1 right).
        const h = r.hoehe;
        const k = (r.kamm ?? 0) * 120;
        const d = `M-172 ${n(4 - senkung)} L-172 ${n(-h * 0.4)} C ${n(-150 + k * 0.3)} ${n(-h * 0.9)} ${n(-60 + k)} ${n(-h * 1.08)} ${n(10 + k)} ${n(-h)}`
            + ` C ${n(40 + k)} ${n(-h * 0.96)} ${n(50 + k)} ${n(-h * 0.82)} ${n(30 + k)} ${n(-h * 0.78)} C ${n(60 + k * 0.6)} ${n(-h * 0.5)} 150 ${n(-h * 0.2)} 172 ${n(-h * 0.1)} L172 ${n(4 - senkung)} Z`;
        return `<path d="${d}" fill="url(#wasser)" stroke="#2d7fb8" stroke-width="5" stroke-linejoin="round"/>`
            + `<path d="M${n(-150 + k * 0.3)} ${n(-h * 0.72)} C ${n(-80 + k)} ${n(-h * 1.0)} ${n(0 + k)} ${n(-h * 1.02)} ${n(24 + k)} ${n(-h * 0.86)}" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.85"/>`
            + `<path d="M-170 ${n(-h * 0.2)} q30 -14 60 0 t60 0 M40 ${n(-h * 0.14)} q30 -12 60 0" fill="none" stroke="#e9fbff" stroke-width="5" stroke-linecap="round" opacity="0.7"/>`;
    }
    case "brett": {
        // A surfboard under the feet, on the ground line whatever the body does.
        const kipp = r.kipp ?? 0;
        return `<g transform="translate(0 ${n(-8 - senkung)}) rotate(${n(kipp / 2)})">`
            + `<path d="M-120 0 Q-110 -14 -40 -14 L90 -14 Q132 -12 134 0 Q132 12 90 14 L-40 14 Q-110 14 -120 0 Z" fill="${farben.brett ?? "#ffcf5a"}" stroke="${l}" stroke-width="5" stroke-linejoin="round"/>`
            + `<path d="M-96 0 L110 0" stroke="#ff6a8a" stroke-width="6" stroke-linecap="round"/>`
            + `</g>`;
    }
    default:
        throw new Error(`unknown prop "${r.art}"`);
    }
}
