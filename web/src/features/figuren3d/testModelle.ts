// Test support: the generated models parsed from disk with three's loader, as the views get them.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import type { Modell } from "./laden";

const ORDNER = fileURLToPath(new URL("../../../generated-medien", import.meta.url));

export async function modellVonPlatte(pfad: string): Promise<Modell> {
    const b = readFileSync(`${ORDNER}${pfad}`);
    const ab = b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength);
    const g = await new Promise<{ scene: Modell["szene"]; animations: Modell["clips"] }>((ok, fehler) => new GLTFLoader().parse(ab, "", ok, fehler));
    return { szene: g.scene, clips: g.animations };
}
