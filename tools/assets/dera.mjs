// Dera: a red bird of the family's build, wings for arms, a crown of three tall feathers with golden tips
// and a long tail. Breathing, Dera rises only a little above her usual height.
import { vogelTabellen } from "./familie.mjs";

// The companion colour (255, 74, 64) and what is derived from it (see README.md).
export const farben = Object.freeze({
    grund: "#ff4a40",
    hell: "#ffaea9",
    schatten: "#c2313c",
    linie: "#561020",
    bauch: "#ffe9e4",
    gesicht: "#fff1ee",
    schnabel: "#ffc23a",
    schnabelUnten: "#f0961c",
    kammSpitze: "#ffcf5a",
    auge: "#3a0c16",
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

export const bau = Object.freeze({ kopf: "vogel", kamm: "krone", arme: "fluegel", beine: "vogel", schwanz: "federn", schwanzLaenge: 62 });

export const { motions, vorschau, poses } = vogelTabellen({ hub: 18 });
