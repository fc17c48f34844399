import { describe, expect, it } from "vitest";
import { gefunden, huschZiel, meterWort, suchZeit, VERSTECKE, Versteckspiel, type RundenUmgebung } from "./verstecken";

/** A seeded random source. */
function zufall(seed = 7): () => number {
    let s = seed;
    return () => ((s = (s * 1103515245 + 12345) % 2147483648) / 2147483648);
}

function spiel(ziru = { x: 0, y: 0, z: 0 }, rekord = { wert: 0 }, seed = 3) {
    const u: RundenUmgebung = {
        zufall: zufall(seed),
        wolkenHoehe: () => 13,
        ziru: () => ziru,
        rekord: { lesen: () => rekord.wert, melden: (p) => (p > rekord.wert ? ((rekord.wert = p), true) : false) },
    };
    return { s: new Versteckspiel(u), ziru, rekord };
}

const bisSuchen = (s: Versteckspiel) => {
    for (let i = 0; i < 200 && s.phase !== "suchen"; i++) s.schritt(0.05);
};

describe("hide-and-seek", () => {
    it("puts one hider on the cloud island from round 2 on", () => {
        for (let seed = 1; seed < 40; seed++) {
            const { s } = spiel(undefined, undefined, seed);
            s.neueRunde();
            s.ende(false);
            s.neueRunde();
            expect(s.verstecker.some((v) => v.versteck?.wolke)).toBe(true);
        }
    });

    it("finds closer than 3.4 horizontally and 3.8 in height, not at 3.4", () => {
        expect(gefunden(3.4, 0)).toBe(false);
        expect(gefunden(3.39, 0)).toBe(true);
        expect(gefunden(1, 3.8)).toBe(false);
        expect(gefunden(1, -3.7)).toBe(true);
    });

    it("shrinks the search time by 10 s a round down to 50", () => {
        expect([1, 2, 3, 4, 5, 6, 7, 12].map(suchZeit)).toEqual([100, 90, 80, 70, 60, 50, 50, 50]);
    });

    it("names the meter from cold to hot", () => {
        expect([40, 30, 20, 10, 6].map(meterWort)).toEqual(["kalt", "frisch", "warm", "heiß", "ganz heiß!"]);
    });

    it("runs, counts with the player held, then searches with the given time", () => {
        const { s } = spiel();
        s.neueRunde();
        expect(s.phase).toBe("rennen");
        expect(s.steuerbar).toBe(false);
        expect(s.kopfzeile()).toBe("Ziru hält die Augen zu …");
        for (let i = 0; i < 40; i++) s.schritt(0.05);
        expect(s.phase).toBe("zaehlen");
        expect(s.mitte()).toBe("8");
        expect(s.steuerbar).toBe(false);
        bisSuchen(s);
        expect(s.restZeit).toBe(100);
        expect(s.mitte()).toBe("Ich komme!");
        expect(s.steuerbar).toBe(true);
    });

    it("lets Dud flee once a round from round 2, never without a free spot beyond 14", () => {
        const ziru = { x: 0, y: 0, z: 0 };
        const { s } = spiel(ziru);
        s.neueRunde();
        s.ende(false);
        s.neueRunde();
        bisSuchen(s);
        const lui = s.verstecker[1]!;
        // Stand 8 beside his spot (a ground spot here, else the cloud is his).
        const spot = lui.versteck!;
        Object.assign(ziru, { x: spot.x + 8, y: spot.wolke ? 13 : 0, z: spot.z });
        s.schritt(0.05);
        if (!spot.wolke) {
            expect(s.luiGehuscht).toBe(true);
            expect(lui.versteck).not.toBe(spot);
            expect(Math.hypot(lui.versteck!.x - ziru.x, lui.versteck!.z - ziru.z)).toBeGreaterThan(14);
            expect(s.aktuelleMeldung).toBe("Dud huscht davon!");
            const zweites = lui.versteck;
            Object.assign(ziru, { x: zweites!.x + 8, z: zweites!.z });
            s.schritt(0.05);
            expect(lui.versteck).toBe(zweites);
        }
        // No free ground spot farther than 14: nowhere to go.
        const alleNah = VERSTECKE.filter((v) => !v.wolke);
        expect(huschZiel(alleNah, { x: 0, z: 0 }, Math.random)).toBeNull();
        expect(huschZiel([], { x: -47, z: 14 }, () => 0)!.text).not.toBe("hinter der Scheune");
    });

    it("scores finds by the time left, adds 100 for all, and compares the record with the running total", () => {
        const ziru = { x: 0, y: 0, z: 0 };
        const rekord = { wert: 450 };
        const { s } = spiel(ziru, rekord);
        s.neueRunde();
        bisSuchen(s);
        for (let i = 0; i < 20; i++) s.schritt(0.05);
        // 99 s left: 100 + 198.
        const [q, l] = s.verstecker;
        const qp = s.ort(q!.versteck!);
        Object.assign(ziru, qp);
        s.schritt(0.05);
        expect(q!.gefunden).toBe(true);
        expect(s.punkte).toBe(298);
        expect(s.aktuelleMeldung).toBe("Quonda gefunden!  +298");
        // Dud is not found: time runs out.
        Object.assign(ziru, { x: 200, y: 0, z: 200 });
        if (l!.versteck!.wolke) Object.assign(ziru, { x: -100, z: -100 });
        for (let i = 0; i < 2100 && s.phase === "suchen"; i++) s.schritt(0.05);
        expect(s.phase).toBe("ende");
        expect(s.mitte()).toBe("");
        expect(s.punkte).toBe(298);
        expect(rekord.wert).toBe(450);
        const e = s.ergebnis();
        expect(e.titel).toBe("Zeit ist um – einer fehlt noch.");
        expect(e.zeile).toBe(`Dud war ${l!.platz!.text}.`);
        expect(e.punkte).toBe("Punkte: 298");
        // The next round adds to the total: all found beats the record with the sum.
        s.neueRunde();
        bisSuchen(s);
        for (const v of s.verstecker) s.finde(v);
        s.schritt(0.05);
        expect(s.phase).toBe("ende");
        expect(s.gewonnen).toBe(true);
        expect(s.punkte).toBe(298 + 2 * 280 + 100);
        expect(rekord.wert).toBe(s.punkte);
        expect(s.ergebnis()).toEqual({ titel: "Alle gefunden! 🎉", zeile: "Ziru ist die beste Sucherin.", punkte: `Punkte: ${s.punkte} · neuer Rekord!` });
        expect(s.runde).toBe(2);
    });

    it("reports a round with none found", () => {
        const { s } = spiel({ x: 300, y: 0, z: 300 });
        s.neueRunde();
        bisSuchen(s);
        for (let i = 0; i < 2100 && s.phase === "suchen"; i++) s.schritt(0.05);
        expect(s.ergebnis().titel).toBe("Zeit ist um!");
        expect(s.ergebnis().zeile).toMatch(/^Quonda war .* · Dud war .*\.$/);
    });
});
