// Dud apportiert on the canvas: the drawing of its field and its engine. Dud has no surfing frames: surfing
// is his flying picture on a glowing board.
import { LOKAL } from "../../../shared/keys";
import { leinwandEngine, type Umgebung2D } from "../engine2d";
import { figurBild, vorladen } from "../bilder";
import { ball, endSchirm, figurZeichnen, hinweisLeiste, punktKaesten, schatten, schleuder, schwebenZeichnen, weltraum } from "../rahmen2d";
import type { Erzeuger } from "../vertrag";
import { Apportiert } from "./regeln";

type Ctx = CanvasRenderingContext2D;

function schwarzesLoch(ctx: Ctx, a: Apportiert, x: number, y: number, ruhig: boolean): void {
    const { rx, ry } = a.lochRadien(y);
    const g = ctx.createRadialGradient(x, y, 0, x, y, rx * 1.25);
    g.addColorStop(0, "#000");
    g.addColorStop(0.6, "#000");
    g.addColorStop(0.8, "rgba(255, 150, 60, 0.75)");
    g.addColorStop(1, "rgba(255, 120, 60, 0)");
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.ellipse(x, y, rx * 1.25, ry * 1.25, 0, 0, Math.PI * 2);
    ctx.fill();
    ctx.strokeStyle = "rgba(255, 200, 120, 0.8)";
    ctx.lineWidth = 2;
    const a0 = ruhig ? 0 : a.t * 1.6;
    ctx.beginPath();
    ctx.ellipse(x, y, rx, ry, 0, a0, a0 + 4.2);
    ctx.stroke();
}

function bewegung(a: Apportiert): string | null {
    const d = a.dud;
    switch (d.aufgabe) {
        case "streunen":
            return d.weise === "rennen" ? "gehen" : "fliegen";
        case "holen":
        case "bringen":
            return d.weise === "fliegen" ? "fliegen" : "gehen";
        case "halten":
            return "tanzen";
        case "freude":
            return "zappeln";
        default:
            return null;
    }
}

function brett(ctx: Ctx, x: number, y: number, h: number, ruhig: boolean): void {
    const w = h * 0.78;
    const g = ctx.createLinearGradient(x - w / 2, 0, x + w / 2, 0);
    g.addColorStop(0, "#42e8ff");
    g.addColorStop(1, "#b36bff");
    ctx.save();
    if (!ruhig) {
        ctx.shadowColor = "rgba(90, 220, 255, 0.9)";
        ctx.shadowBlur = 14;
    }
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.ellipse(x, y - h * 0.04, w / 2, h * 0.06, -0.08, 0, Math.PI * 2);
    ctx.fill();
    ctx.restore();
}

function zeichne(ctx: Ctx, a: Apportiert, u: Umgebung2D): void {
    const { W, H } = a;
    weltraum(ctx, W, H, a.t, u.ruhig, { fern: a.fern, nah: a.nah });
    for (const l of a.loecher) schwarzesLoch(ctx, a, l.x, l.y, u.ruhig);

    const d = a.dud;
    const h = a.dudHoehe(d.y);
    if (!u.ruhig)
        d.spur.forEach((p, i) => {
            ctx.fillStyle = `rgba(140, 220, 255, ${(0.35 * i) / d.spur.length})`;
            ctx.beginPath();
            ctx.arc(p.x, p.y - h * 0.3, h * 0.05 * (i / d.spur.length + 0.3), 0, Math.PI * 2);
            ctx.fill();
        });
    let alpha = 1;
    if (d.aufgabe === "beamen") alpha = d.uhr > 0.3 ? (d.uhr - 0.3) / 0.3 : 1 - d.uhr / 0.3;
    const surft = d.weise === "surfen" && d.aufgabe === "streunen";
    const fliegt = bewegung(a) === "fliegen";
    const hebt = fliegt || surft ? h * 0.25 : 0;
    schatten(ctx, d.x, d.y, h * 0.25);
    if (surft) brett(ctx, d.x, d.y - hebt, h, u.ruhig);
    figurZeichnen(ctx, figurBild("lui", bewegung(a), a.t), d.x, d.y - hebt + (surft ? h * 0.05 : 0), h, d.links, alpha);

    const b = a.ball;
    if (b.zustand === "gezogen" && b.zug) {
        const ziel = a.landung(b.zug);
        const dist = Math.hypot(ziel.x - a.ruhe.x, ziel.y - a.ruhe.y);
        schleuder(ctx, a.ruhe, b.zug, ziel, Math.min(0.22 * dist + 0.045 * H, 0.3 * H), a.ballRadius(ziel.y) * 2.2);
    }
    if (!(d.aufgabe === "beamen" && b.zustand === "getragen")) ball(ctx, b.x, b.y, b.z, a.ballRadius(b.y), u.ruhig, "#6bf0ff");

    schwebenZeichnen(ctx, a.schweben);
    punktKaesten(ctx, W, [
        ["Punkte", String(a.punkte)],
        ["Zeit", `${Math.ceil(a.zeit - 1e-9)} s`],
        ["Apporte", String(a.serie)],
    ]);
    if (a.phase === "laeuft" && !a.uhrLaeuft) hinweisLeiste(ctx, W, a.hinweis, false);
    if (a.phase === "vorbei")
        endSchirm(ctx, W, H, { titel: a.endTitel, punkte: a.punkte, zeile: a.endZeile, abzeichen: a.abzeichen, neuerRekord: a.neuerRekord, seit: a.endeZeit }, u.ruhig);
}

export const erzeugeApportiert: Erzeuger = (canvas, o) => {
    vorladen("lui", ["gehen", "fliegen", "tanzen", "zappeln"]);
    return leinwandEngine(canvas, o, {
        rekordKey: LOKAL.rekordApportiert,
        mache: (W, H, z, r, m) => new Apportiert(W, H, z, r, m),
        zeichne,
    });
};
