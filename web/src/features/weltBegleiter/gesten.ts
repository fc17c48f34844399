// Gestures of the pointer inside the page: its path cut into segments of at least 8 px, the turns and
// reversals between them, and from those a wipe or a small circle (a dance) or a big circle (a flight).

export interface Punkt {
    x: number;
    y: number;
}

interface Eintrag {
    zeit: number;
    drehung: number;
    laenge: number;
    umkehr: boolean;
}

export const SEGMENT_PX = 8;
const DREHGRENZE = 2.0;
const UMKEHRWINKEL = 2.6;
const UMKEHRWEG = 40;
const LEBENSDAUER_MS = 1800;
const WISCHFENSTER_MS = 1200;

export const WISCHEN_TANZ_MS = 2200;
export const KREIS_TANZ_MS = 1800;
export const KREIS_FLUG_MS = 1300;

/** What the last samples add up to; times are absolute (ms). */
export interface GestenStand {
    tanzBis: number | null;
    flugBis: number | null;
    /** Turning direction of the last small circle: 1 clockwise on screen, −1 the other way, 0 after a wipe. */
    dreh: number;
}

export class Gesten {
    private eintraege: Eintrag[] = [];
    private punkt: Punkt | null = null;
    private richtung: Punkt | null = null;
    private wegSeitUmkehr = 0;
    stand: GestenStand = { tanzBis: null, flugBis: null, dreh: 0 };

    /** Forgets the path; `alles` also ends a running dance or flight. */
    zuruecksetzen(alles: boolean): void {
        this.eintraege = [];
        this.punkt = null;
        this.richtung = null;
        this.wegSeitUmkehr = 0;
        if (alles) this.stand = { tanzBis: null, flugBis: null, dreh: 0 };
    }

    /** Feeds one pointer position at time `jetzt` (ms). */
    probe(p: Punkt, jetzt: number): void {
        if (!this.punkt) {
            this.punkt = { ...p };
            return;
        }
        const vx = p.x - this.punkt.x;
        const vy = p.y - this.punkt.y;
        const laenge = Math.hypot(vx, vy);
        if (laenge < SEGMENT_PX) return;
        this.punkt = { ...p };
        const u = { x: vx / laenge, y: vy / laenge };
        const q = this.richtung;
        if (q) {
            const drehung = Math.atan2(q.x * u.y - q.y * u.x, q.x * u.x + q.y * u.y);
            if (Math.abs(drehung) <= DREHGRENZE) this.eintraege.push({ zeit: jetzt, drehung, laenge, umkehr: false });
            else {
                if (Math.abs(drehung) > UMKEHRWINKEL && this.wegSeitUmkehr >= UMKEHRWEG)
                    this.eintraege.push({ zeit: jetzt, drehung: 0, laenge, umkehr: true });
                this.wegSeitUmkehr = 0;
            }
        }
        this.wegSeitUmkehr += laenge;
        this.richtung = u;
        while (this.eintraege.length > 0 && jetzt - this.eintraege[0]!.zeit > LEBENSDAUER_MS) this.eintraege.shift();
        this.auswerten(jetzt);
    }

    private auswerten(jetzt: number): void {
        let umkehrungen = 0;
        let summe = 0;
        let betrag = 0;
        let weg = 0;
        for (const e of this.eintraege) {
            if (e.umkehr) {
                if (jetzt - e.zeit < WISCHFENSTER_MS) umkehrungen++;
                continue;
            }
            summe += e.drehung;
            betrag += Math.abs(e.drehung);
            weg += e.laenge;
        }
        if (umkehrungen >= 3) {
            this.stand = { ...this.stand, tanzBis: jetzt + WISCHEN_TANZ_MS, dreh: 0 };
            return;
        }
        if (Math.abs(summe) < 5.5 || betrag <= 0 || Math.abs(summe) / betrag < 0.8) return;
        const radius = weg / Math.abs(summe);
        const dauer = Math.max(0.2, (jetzt - (this.eintraege[0]?.zeit ?? jetzt)) / 1000);
        const tempo = weg / dauer;
        if (radius >= 8 && radius < 55 && tempo >= 120) this.stand = { ...this.stand, tanzBis: jetzt + KREIS_TANZ_MS, dreh: summe > 0 ? 1 : -1 };
        else if (radius >= 55 && radius < 450 && tempo >= 350) this.stand = { ...this.stand, flugBis: jetzt + KREIS_FLUG_MS };
    }

    tanzt(jetzt: number): boolean {
        return this.stand.tanzBis !== null && jetzt < this.stand.tanzBis;
    }

    fliegt(jetzt: number): boolean {
        return this.stand.flugBis !== null && jetzt < this.stand.flugBis;
    }
}
