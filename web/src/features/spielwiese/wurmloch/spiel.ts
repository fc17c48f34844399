// Radeveze-Rezu on the canvas: the drawing of its field and its engine.
import { LOKAL } from "../../../shared/keys";
import { leinwandEngine, type Umgebung2D } from "../engine2d";
import { figurBild, vorladen } from "../bilder";
import { ball, endSchirm, figurZeichnen, hinweisLeiste, punktKaesten, schatten, schleuder, schwebenZeichnen, symbolZeichnen, weltraum } from "../rahmen2d";
import type { Erzeuger } from "../vertrag";
import { Wurmloch, type DudBild } from "./regeln";

type Ctx = CanvasRenderingContext2D;

const BEWEGUNG: Readonly<Record<DudBild, string | null>> = {
    gehen: "gehen",
    "gehen-hoch": "gehen-hoch",
    "gehen-runter": "gehen-runter",
    steht: null,
    tanzen: "tanzen",
    denken: "denken",
};

function loch(ctx: Ctx, w: Wurmloch, x: number, y: number, symbol: string, ruhig: boolean, thema: boolean): void {
    const { rx, ry } = w.lochRadien(y);
    const g = ctx.createRadialGradient(x, y, 0, x, y, rx);
    g.addColorStop(0, "#000");
    g.addColorStop(0.55, "#1b0f3a");
    g.addColorStop(0.85, "rgba(140, 90, 255, 0.85)");
    g.addColorStop(1, "rgba(90, 200, 255, 0)");
    ctx.fillStyle = g;
    ctx.beginPath();
    ctx.ellipse(x, y, rx, ry, 0, 0, Math.PI * 2);
    ctx.fill();
    ctx.strokeStyle = "rgba(170, 140, 255, 0.7)";
    ctx.lineWidth = 2;
    for (let i = 0; i < 3; i++) {
        const a = ruhig ? i : w.t * (1.2 + i * 0.3) + i * 2;
        ctx.beginPath();
        ctx.ellipse(x, y, rx * (0.45 + i * 0.17), ry * (0.45 + i * 0.17), 0, a, a + 3.6);
        ctx.stroke();
    }
    // The hole's symbol floats on a small disc above it.
    const s = Math.max(26, rx * 0.62);
    const sy = y - ry - s * 0.75;
    ctx.fillStyle = "rgba(16, 24, 64, 0.82)";
    ctx.beginPath();
    ctx.arc(x, sy, s * 0.66, 0, Math.PI * 2);
    ctx.fill();
    ctx.strokeStyle = thema ? "rgba(124, 255, 178, 0.9)" : "rgba(160, 190, 255, 0.5)";
    ctx.stroke();
    symbolZeichnen(ctx, symbol, x, sy, s, "#fff", 6);
}

function zeichne(ctx: Ctx, w: Wurmloch, u: Umgebung2D): void {
    const { W, H } = w;
    weltraum(ctx, W, H, w.t, u.ruhig, { fern: w.fern, nah: w.nah });
    const zeigt = w.phase === "laeuft" && w.zugphase !== "laufen";
    for (const l of [...w.loecher].sort((a, b) => a.by - b.by)) {
        const m = w.lochMitte(l);
        loch(ctx, w, m.x, m.y, l.symbol, u.ruhig, false);
    }

    // Dud, beaming out and in.
    const lui = w.lui;
    const h = w.luiHoehe(lui.y);
    let alpha = 1;
    if (w.zugphase === "beamen" && w.phase === "laeuft") alpha = w.beamZeit < 0.3 ? 1 - w.beamZeit / 0.3 : Math.min(1, (w.beamZeit - 0.3) / 0.3);
    if (w.zugphase === "beamen" && !u.ruhig && w.phase === "laeuft") {
        const g = ctx.createLinearGradient(lui.x, lui.y - h * 1.4, lui.x, lui.y);
        g.addColorStop(0, "rgba(120, 220, 255, 0)");
        g.addColorStop(1, "rgba(120, 220, 255, 0.45)");
        ctx.fillStyle = g;
        ctx.fillRect(lui.x - h * 0.3, lui.y - h * 1.4, h * 0.6, h * 1.4);
    }
    schatten(ctx, lui.x, lui.y, h * 0.25);
    figurZeichnen(ctx, figurBild("lui", BEWEGUNG[lui.bild], w.t), lui.x, lui.y, h, lui.links, alpha);
    if (zeigt && w.zugphase !== "beamen") {
        const s = Math.max(34, h * 0.42);
        const bx = lui.x + h * 0.42;
        const by = lui.y - h * 1.05;
        ctx.fillStyle = "rgba(255, 255, 255, 0.95)";
        ctx.beginPath();
        ctx.arc(bx, by, s * 0.72, 0, Math.PI * 2);
        ctx.moveTo(bx - s * 0.4, by + s * 0.5);
        ctx.lineTo(bx - s * 0.7, by + s * 1.0);
        ctx.lineTo(bx - s * 0.05, by + s * 0.66);
        ctx.fill();
        symbolZeichnen(ctx, w.thema, bx, by, s, "#2a1b6b", 7);
    }

    // The ball, its slingshot and the ring while dragging.
    const b = w.ball;
    if (b.zustand === "gezogen" && b.zug) {
        const ziel = w.landung(b.zug);
        const d = Math.hypot(ziel.x - w.ruhe.x, ziel.y - w.ruhe.y);
        schleuder(ctx, w.ruhe, b.zug, ziel, Math.min(0.28 * d + 0.05 * H, 0.34 * H), w.lochRadien(ziel.y).rx * 0.5);
    }
    if (b.zustand !== "gehalten") {
        const wackeln = b.zustand === "wackeln" ? Math.sin(b.wackeln * 60) * 6 : 0;
        ball(ctx, b.x + wackeln, b.y, b.z, w.ballRadius(b.y), u.ruhig);
    }

    schwebenZeichnen(ctx, w.schweben);
    punktKaesten(ctx, W, [
        ["Punkte", String(w.punkte)],
        ["Zeit", `${Math.ceil(w.zeit - 1e-9)} s`],
        ["Serie", `×${w.serie}`],
        ["Stufe", String(w.stufe)],
    ]);
    if (w.phase === "laeuft") hinweisLeiste(ctx, W, w.hinweis, w.hinweisGruen);
    if (w.phase === "vorbei")
        endSchirm(ctx, W, H, { titel: w.endTitel, punkte: w.punkte, zeile: w.endZeile, abzeichen: w.abzeichen, neuerRekord: w.neuerRekord, seit: w.endeZeit }, u.ruhig);
}

export const erzeugeWurmloch: Erzeuger = (canvas, o) => {
    vorladen("lui", ["gehen", "gehen-hoch", "gehen-runter", "tanzen", "denken"]);
    return leinwandEngine(canvas, o, {
        rekordKey: LOKAL.rekordWurmloch,
        mache: (W, H, z, r, m) => new Wurmloch(W, H, z, r, m),
        zeichne,
    });
};
