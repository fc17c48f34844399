// The farm's places: what each leads to, where the figure stands in front of it, where its sign hangs and
// how it is entered by walking or flying.
import { bodenHoehe, gehHoehe, HAUSTUER, lokal, TERRASSE, tuer, welt } from "./welt";

export type OrtArt = "spiel" | "video" | "fenster";

export interface Ort {
    id: string;
    art: OrtArt;
    ziel: string;
    name: string;
    symbol: string;
    text: string;
    /** Where the figure stops in front of it (none for the neighbour islands). */
    stand: { x: number; z: number } | null;
    /** The sign's place. */
    schild: { x: number; y: number; z: number };
    /** The sign's height at least. */
    schildGroesse: number;
    /** Whether the figure at (x, y, z) enters the place. */
    betreten?: (x: number, y: number, z: number) => boolean;
}

export const LAMPE_HOEHE = 13.05;
export const RAMPE = { winkel: 0.9, radius: 60, steigung: 0.34, rakete: 7.4, tor: 108 } as const;
export const HUETTE = { x: -12, z: -56 } as const;
export const NACHBARN = {
    avatar: { x: -128, y: 6, z: -92, r: 26 },
    aktionen: { x: 150, y: 18, z: -86, r: 26 },
    navigation: { x: 20, y: -8, z: 160, r: 26 },
} as const;

export const VIDEO = { quelle: "/assets/video/ruzevozodezira-intro.mp4", poster: "/assets/video/ruzevozodezira-intro.jpg" } as const;

/** The lamp on the lighthouse. */
export function lampe() {
    const t = tuer();
    return { x: t.x, y: t.hoehe + LAMPE_HOEHE, z: t.z };
}

/** The rocket at the ramp's top end: 7.4 further out than the base, raised along the ramp. */
export function rakete() {
    const r = RAMPE.radius + RAMPE.rakete;
    const x = r * Math.cos(RAMPE.winkel);
    const z = r * Math.sin(RAMPE.winkel);
    const basis = bodenHoehe(RAMPE.radius * Math.cos(RAMPE.winkel), RAMPE.radius * Math.sin(RAMPE.winkel));
    return { x, y: basis + RAMPE.rakete * Math.tan(RAMPE.steigung), z };
}

/** The hut's facing (towards the centre) and its door: 2.2 across and 3.3 forward of its centre. */
export function huettenTuer() {
    const l = Math.hypot(HUETTE.x, HUETTE.z);
    const vx = -HUETTE.x / l;
    const vz = -HUETTE.z / l;
    const x = HUETTE.x + vx * 3.3 + vz * 2.2;
    const z = HUETTE.z + vz * 3.3 - vx * 2.2;
    return { x, z, y: bodenHoehe(x, z), vx, vz };
}

export function hofOrte(mitTrailer: boolean): Ort[] {
    const t = tuer();
    const l = lampe();
    const r = rakete();
    const h = huettenTuer();
    const laborStand = welt(0, 15.48, t);
    const rampenStand = { x: (RAMPE.radius - 6) * Math.cos(RAMPE.winkel), z: (RAMPE.radius - 6) * Math.sin(RAMPE.winkel) };
    const tuerMitte = welt(0, 3.2, t);
    const leinwand = welt(-1.9, 5.3, t);
    const orte: Ort[] = [
        {
            id: "leuchtturm", art: "spiel", ziel: "passage", name: "Derezedarode-Rudovov", symbol: "✨",
            text: "Fliege durch den Sternenstaub: Weiche den Wolken aus und sammle Licht.",
            stand: { x: t.x + 4, z: t.z + 4 }, schild: { x: l.x, y: l.y + 3.6, z: l.z }, schildGroesse: 2.2,
            betreten: (x, y, z) => Math.hypot(x - l.x, y - l.y, z - l.z) < 2.4,
        },
        {
            id: "labor", art: "spiel", ziel: "walle", name: "Labor des Ruzevozodeziras", symbol: "🧹",
            text: "VUZOV! AZODO! – Der Meister ist fort, das Labor läuft über! Halte das Wasser in Schach und fange Robis beide Hälften.",
            stand: laborStand, schild: { x: tuerMitte.x, y: t.terrasse + 6, z: tuerMitte.z }, schildGroesse: 1.1,
            betreten: (x, y, z) => {
                const p = lokal(x, z, t);
                return Math.abs(p.lx) < 0.95 && p.lz >= 3.35 && p.lz < 3.75 && Math.abs(y - t.terrasse) <= 2.5;
            },
        },
    ];
    if (mitTrailer)
        orte.push({
            id: "trailer", art: "video", ziel: VIDEO.quelle, name: "Trailer: Der Ruzevozodezira", symbol: "🎬",
            text: "Quondas Kurzfilm zum Spiel: mit Abspielen, Pause und Suchen.",
            stand: laborStand, schild: { x: leinwand.x, y: t.terrasse + 2.5, z: leinwand.z }, schildGroesse: 0.9,
        });
    orte.push(
        {
            id: "rampe", art: "spiel", ziel: "wurmloch", name: "Radeveze-Rezu", symbol: "🌀",
            text: "Schleudere den Ball ins Wurmloch mit demselben Symbol wie Dud.",
            stand: rampenStand, schild: { x: r.x, y: r.y + 5, z: r.z }, schildGroesse: 1.8,
            betreten: (x, y, z) => Math.hypot(x - r.x, y - r.y, z - r.z) < 4.2,
        },
        {
            id: "huette", art: "spiel", ziel: "apportiert", name: "Dud apportiert", symbol: "🎾",
            text: "Wirf Dud den Ball – er holt ihn, und du sammelst Punkte.",
            stand: { x: HUETTE.x + h.vx * 7, z: HUETTE.z + h.vz * 7 }, schild: { x: HUETTE.x, y: bodenHoehe(HUETTE.x, HUETTE.z) + 6, z: HUETTE.z }, schildGroesse: 1.8,
            betreten: (x, y, z) => Math.hypot(x - h.x, z - h.z) < 1.1 && Math.abs(y - h.y) < 3,
        },
        {
            id: "avatar", art: "fenster", ziel: "avatar", name: "Mein Avatar", symbol: "🪞", text: "Dein Aussehen, deine Figur, dein Foto-Avatar.",
            stand: null, schild: { x: NACHBARN.avatar.x, y: NACHBARN.avatar.y + 16, z: NACHBARN.avatar.z }, schildGroesse: 5,
        },
        {
            id: "aktionen", art: "fenster", ziel: "aktionen", name: "Aktionen", symbol: "🎭", text: "Tanzen, Winken, Staunen – alle Posen auf einen Klick.",
            stand: null, schild: { x: NACHBARN.aktionen.x, y: NACHBARN.aktionen.y + 16, z: NACHBARN.aktionen.z }, schildGroesse: 5,
        },
        {
            id: "navigation", art: "fenster", ziel: "navigation", name: "Navigation", symbol: "🧭", text: "Die Spirale: alle Inseln, Chats und Orte um Quonda herum.",
            stand: null, schild: { x: NACHBARN.navigation.x, y: NACHBARN.navigation.y + 16, z: NACHBARN.navigation.z }, schildGroesse: 5,
        },
    );
    return orte;
}

/** The card's button for a place. */
export function knopfText(o: Ort): string {
    const wort = o.id === "labor" ? "Eintreten" : o.art === "video" ? "Ansehen" : o.art === "spiel" ? "Spielen" : "Öffnen";
    return `${wort} (Enter)`;
}

/** Where the apprentice arrives from the laboratory, and Ziru's waiting place on the terrace. */
export const laborAnkunft = () => welt(0, 3.9);
export const omniWarteplatz = () => welt(1.5, 6.3);
export const omniAnflug = () => welt(-12, -1);

export const HAUS_TUER = HAUSTUER;
export const TERRASSE_MITTE = TERRASSE;
export { gehHoehe };
