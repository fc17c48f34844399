import * as THREE from "three";
import { describe, expect, it } from "vitest";
import { seededRandom } from "../../shared/seededRandom";
import { inselArten, type BausteinArt } from "./arten";
import { dioramaBaustein } from "./bausteine";
import { ABSTAND, dioramaInsel, plaetzeWaehlen } from "./insel";

/** Everything that decides how an object tree looks: transforms, vertices and colours. */
function abdruck(wurzel: THREE.Object3D): string {
    const teile: unknown[] = [];
    wurzel.traverse((o) => {
        const m = o as THREE.Mesh;
        teile.push([o.type, o.position.toArray(), o.rotation.toArray().slice(0, 3), o.scale.toArray()]);
        if (m.isMesh) {
            teile.push(Array.from(m.geometry.getAttribute("position").array as Float32Array).map((v) => v.toFixed(5)));
            teile.push((m.material as THREE.MeshBasicMaterial).color.getHexString());
        }
    });
    return JSON.stringify(teile);
}

const arten = (wurzel: THREE.Object3D) => wurzel.children.map((c) => c.userData.art as string | undefined).filter(Boolean);

describe("the kinds of an island", () => {
    it.each([{ seed: "a" }, { seed: "b" }, { seed: "n-1" }, { seed: "n-2" }])("'Mein Garten' begins with its keyword row (seed $seed)", ({ seed }) => {
        const k = inselArten("Mein Garten", seededRandom(seed));
        expect(k.slice(0, 4)).toEqual(["baum", "baum", "pilz", "teich"]);
        expect(k.length === 5 || k.length === 6).toBe(true);
    });

    it("'Xyz' matches no row and gets four or five random kinds", () => {
        const laengen = new Set<number>();
        for (let i = 0; i < 40; i++) laengen.add(inselArten("Xyz", seededRandom(`s${i}`)).length);
        expect([...laengen].sort()).toEqual([4, 5]);
    });

    it.each([
        { label: "Grüner Daumen", erste: "baum" },
        { label: "Mein Zuhause", erste: "haus" },
        { label: "Projekt X", erste: "turm" },
        { label: "Musik", erste: "kristall" },
        { label: "Urlaub", erste: "teich" },
        { label: "Gaming", erste: "feuer" },
        { label: "Tagebuch", erste: "turm" },
        { label: "Kochen", erste: "pilz" },
    ])("$label takes its row's first kind $erste", ({ label, erste }) => {
        expect(inselArten(label, seededRandom("x"))[0]).toBe(erste);
    });
});

describe("building blocks", () => {
    it("an unknown kind gives none", () => {
        expect(dioramaBaustein("schild", "o-1")).toBeNull();
    });

    it("the fire comes without its light but keeps its flames", () => {
        const feuer = dioramaBaustein("feuer", "o-1")!;
        const lichter: THREE.Object3D[] = [];
        let flammen = 0;
        feuer.traverse((o) => {
            if ((o as THREE.Light).isLight) lichter.push(o);
            if (o.userData.flamme) flammen++;
        });
        expect(lichter).toEqual([]);
        expect(flammen).toBe(2);
    });

    it.each(["baum", "haus", "turm", "kristall", "teich", "pilz", "feuer", "fahne", "fels"])("%s is the same for the same seed text", (art) => {
        expect(abdruck(dioramaBaustein(art, "obj-7")!)).toBe(abdruck(dioramaBaustein(art, "obj-7")!));
    });

    it("a new seed text varies a block that draws numbers", () => {
        expect(abdruck(dioramaBaustein("baum", "a")!)).not.toBe(abdruck(dioramaBaustein("baum", "b")!));
    });
});

describe("the island", () => {
    it("is equal for an equal seed and for a label that differs only in case", () => {
        const a = abdruck(dioramaInsel("Mein Garten", "n-1"));
        expect(abdruck(dioramaInsel("Mein Garten", "n-1"))).toBe(a);
        expect(abdruck(dioramaInsel("MEIN garten", "n-1"))).toBe(a);
        expect(abdruck(dioramaInsel("Mein Garten", "n-1:2"))).not.toBe(a);
    });

    it("carries the blocks its name asks for, standing on the meadow", () => {
        const insel = dioramaInsel("Mein Garten", "n-1");
        const bloecke = insel.children.filter((c) => c.userData.art);
        expect(arten(insel).slice(0, 2)).toEqual(["baum", "baum"]);
        for (const b of bloecke) {
            expect(b.position.y).toBe(0.12);
            expect(Math.hypot(b.position.x, b.position.z)).toBeLessThanOrEqual(2.15);
        }
    });

    it("leaves out a block that finds no room in 30 tries rather than overlapping it", () => {
        const voll: BausteinArt[] = Array(14).fill("teich");
        const abstand = (a: BausteinArt) => ABSTAND[a] ?? 0.45;
        const plaetze = plaetzeWaehlen([...voll, "haus", "haus", "turm", "baum", "baum", "pilz"], seededRandom("eng"));
        expect(plaetze.length).toBeLessThan(20);
        expect(plaetze.length).toBeGreaterThan(2);
        for (const [i, p] of plaetze.entries())
            for (const q of plaetze.slice(i + 1)) expect(Math.hypot(p.x - q.x, p.z - q.z)).toBeGreaterThanOrEqual(abstand(p.art) + abstand(q.art));
    });
});
