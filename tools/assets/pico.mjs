// Zazu: a round blue bird of the family's build, wings for arms, a curled crest feather and a short fan
// of tail feathers. Zazu stretches highest when breathing, so those frames have the most head-room.
import { vogelTabellen } from "./familie.mjs";

// The companion colour (60, 140, 255) and what is derived from it (see README.md).
export const farben = Object.freeze({
    grund: "#3c8cff",
    hell: "#a7cbff",
    schatten: "#2a62cc",
    linie: "#10285e",
    bauch: "#e4efff",
    gesicht: "#eef5ff",
    schnabel: "#ffb43a",
    schnabelUnten: "#f08a1c",
    auge: "#0e1f4a",
    mund: "#7a2146",
    zunge: "#ff7f9f",
    wange: "#ff8fbf",
    glut: "#ffe066",
    knospe: "#ffd6f0",
    wasser: "#7fd8ff",
    herz: "#ff6a8a",
    note: "#ffcf5a",
    ausruf: "#ffcf5a",
    tasse: "#ffffff",
    stift: "#ffcf5a",
});

export const bau = Object.freeze({ kopf: "vogel", kamm: "locke", arme: "fluegel", beine: "vogel", schwanz: "federn", schwanzLaenge: 40 });

export const { motions, vorschau, poses } = vogelTabellen({ hub: 64 });
