// Vude: a cream-coloured puppet of Quonda's build with round ears and a little cloud with a star over the
// crown. Gentle and dreamy; breathing, Vude floats up with raised arms, so those frames have head-room.
import { pose } from "./puppet.mjs";
import { figurTabellen } from "./familie.mjs";

// The companion colour (255, 239, 214) and what is derived from it. Cream is shaded warm rather than
// grey, so the shadow is a light caramel; the outline is a dark plum.
export const farben = Object.freeze({
    grund: "#ffefd6",
    hell: "#fff8ed",
    schatten: "#dcb98c",
    linie: "#4a2f52",
    bauch: "#fffaf3",
    gesicht: "#fffdf8",
    auge: "#3a2448",
    mund: "#7a2146",
    zunge: "#ff7f9f",
    wange: "#ff9fb0",
    glut: "#ffe066",
    knospe: "#ffd98a",
    wolke: "#ffffff",
    wolkeSchatten: "#d6e2ff",
    wasser: "#7fd8ff",
    herz: "#ff6a8a",
    note: "#ffcf5a",
    ausruf: "#ffcf5a",
    tasse: "#ffffff",
    stift: "#ffcf5a",
});

export const bau = Object.freeze({ kopf: "wolke", arme: "haende", beine: "fuesse", schwanz: null });

const S = (a, b) => ({ a, b });

// Breathing: arms rise sideways and over the head while Vude floats up, then settle again.
const ATMEN = [
    pose({ armL: S(12, 8), armR: S(12, 8), augen: "offen", mund: "laecheln" }),
    pose({ armL: S(88, 12), armR: S(88, 12), y: -16, stauchen: 1.02, augen: "halb", mund: "o", wangen: 0.7 }),
    pose({ armL: S(136, 16), armR: S(136, 16), y: -40, stauchen: 1.04, augen: "zu", mund: "o", wangen: 0.8,
        beinL: { heben: 10, dreh: 10 }, beinR: { heben: 10, dreh: 10 } }),
    pose({ armL: S(70, 30), armR: S(70, 30), y: -14, stauchen: 1.01, augen: "halb", mund: "laecheln", wangen: 0.7 }),
];

export const { motions, vorschau, poses } = figurTabellen({
    anpassen(p) {
        // Rosier cheeks than Quonda, and the star tilts a little with the head.
        p.wangen = Math.max(p.wangen, 0.7);
        return p;
    },
    eigene: { atmen: ATMEN },
});
