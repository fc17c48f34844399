// Test support: the generated models parsed from disk with three's loader, as the views get them.
import { GLTFLoader } from "three/examples/jsm/loaders/GLTFLoader.js";
import type { Modell } from "./laden";

const ORDNER = decodeURIComponent(new URL("../../../generated-medien", import.meta.url).pathname);

export async function modellVonPlatte(pfad: string): Promise<Modell> {
    const fs = (await import(/* @vite-ignore */ `node:${"fs"}`)) as { readFileSync(p: string): Uint8Array };
    const b = fs.readFileSync(`${ORDNER}${pfad}`);
    const ab = b.buffer.slice(b.byteOffset, b.byteOffset + b.byteLength) as ArrayBuffer;
    const g = await new Promise<{ scene: Modell["szene"]; animations: Modell["clips"] }>((ok, fehler) => new GLTFLoader().parse(ab, "", ok, fehler));
    return { szene: g.scene, clips: g.animations };
}
