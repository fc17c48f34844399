// Derezedarode-Rudovov on the canvas: galaxies of star-dust points sampled from the pictures' line drawings,
// the pilot from its flying frames, and the engine.
import { LOKAL } from "../../../shared/keys";
import { symbolPunkte } from "../../../shared/symbole/raster";
import { leinwandEngine, type Umgebung2D } from "../engine2d";
import { figurBild, vorladen } from "../bilder";
import { klemme } from "../geometrie";
import { endSchirm, figurZeichnen, hinweisLeiste, punktKaesten, schwebenZeichnen, weltraum, SCHRIFT } from "../rahmen2d";
import type { Erzeuger } from "../vertrag";
import { BILDER, Passage, PILOTEN, roteBahn } from "./regeln";

type Ctx = CanvasRenderingContext2D;

export const STAUB = 260;
const FARBEN = ["#8fd3ff", "#ffb3e6", "#b9ff9c", "#ffe08a"];

/** The pictures that give a galaxy: a line drawing with enough points. */
export const galaxieBilder = () => Object.keys(BILDER).filter((id) => symbolPunkte(id, STAUB) !== null);

function galaxie(ctx: Ctx, id: string, x: number, y: number, r: number, farbe: string, t: number, ruhig: boolean): void {
    const glanz = ctx.createRadialGradient(x, y, 0, x, y, r * 1.15);
    glanz.addColorStop(0, `${farbe}33`);
    glanz.addColorStop(1, `${farbe}00`);
    ctx.fillStyle = glanz;
    ctx.beginPath();
    ctx.arc(x, y, r * 1.15, 0, Math.PI * 2);
    ctx.fill();
    const p = symbolPunkte(id, STAUB);
    if (!p) return;
    ctx.fillStyle = farbe;
    for (let i = 0; i < STAUB; i++) {
        const funkeln = ruhig ? 0.9 : 0.6 + 0.4 * Math.sin(t * 3 + i * 1.7);
        ctx.globalAlpha = funkeln;
        const s = i % 7 === 0 ? 2.2 : 1.4;
        ctx.fillRect(x + p[2 * i]! * r - s / 2, y + p[2 * i + 1]! * r - s / 2, s, s);
    }
    ctx.globalAlpha = 1;
}

function zeichne(ctx: Ctx, s: Passage, u: Umgebung2D): void {
    const { W, H } = s;
    weltraum(ctx, W, H, s.t, u.ruhig);
    // Drifting dust that shows the speed.
    ctx.fillStyle = "rgba(200, 220, 255, 0.35)";
    for (let i = 0; i < 40; i++) {
        const x = (((i * 137.5) % W) - ((s.t * s.tempo * 0.6) % W) + W) % W;
        ctx.fillRect(x, ((i * 71.3) % (0.7 * H)) + 0.2 * H, 12, 1.2);
    }
    for (const t of s.tore) {
        if (t.x < -0.2 * W || t.x > 1.3 * W) continue;
        ctx.strokeStyle = "rgba(160, 190, 255, 0.16)";
        ctx.lineWidth = 2;
        ctx.beginPath();
        ctx.moveTo(t.x, t.bahnen[0]! - t.radius);
        ctx.lineTo(t.x, t.bahnen[t.bahnen.length - 1]! + t.radius);
        ctx.stroke();
        const rot = s.rotSichtbar(t) ? roteBahn(t) : -1;
        t.bahnen.forEach((y, i) => {
            const r = t.radius * s.galaxieSkala(y);
            galaxie(ctx, t.bilder[i]!, t.x, y, r, i === rot ? "#ff4d4d" : FARBEN[i % FARBEN.length]!, s.t, u.ruhig);
        });
    }
    ctx.font = `20px ${SCHRIFT}`;
    ctx.textAlign = "center";
    ctx.fillStyle = "#ffd36b";
    for (const st of s.sterne) ctx.fillText("★", st.x, st.y + 7);

    const h = s.pilotHoehe();
    const wackeln = s.wackeln > 0 ? Math.sin(s.wackeln * 50) * 8 : 0;
    ctx.save();
    ctx.translate(s.pilotX + wackeln, s.y + h / 2);
    ctx.rotate(klemme(s.vy / H, -0.6, 0.6) * 0.5);
    figurZeichnen(ctx, figurBild(s.pilot.id, "fliegen", s.t), 0, 0, h);
    ctx.restore();

    schwebenZeichnen(ctx, s.schweben);
    punktKaesten(ctx, W, [
        ["Punkte", String(s.punkte)],
        ["Sektor", String(s.sektor)],
        ["Leben", s.lebenText],
    ]);
    if (s.phase === "laeuft") hinweisLeiste(ctx, W, s.t < 3 || !s.naechstesTor ? s.hinweis : s.kopfzeile, s.t >= 3);
    if (s.phase === "vorbei")
        endSchirm(ctx, W, H, { titel: s.endTitel, punkte: s.punkte, zeile: s.endZeile, abzeichen: s.abzeichen, neuerRekord: s.neuerRekord, seit: s.endeZeit }, u.ruhig);
}

export const erzeugePassage: Erzeuger = (canvas, o) => {
    for (const p of PILOTEN) vorladen(p.id, ["fliegen"]);
    const bilder = galaxieBilder();
    return leinwandEngine(canvas, o, {
        rekordKey: LOKAL.rekordPassage,
        mache: (W, H, z, r, m) => new Passage(W, H, z, r, bilder.length >= 4 ? bilder : Object.keys(BILDER), m),
        zeichne,
    });
};
