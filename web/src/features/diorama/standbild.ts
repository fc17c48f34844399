// The still picture of a diorama: one frame from a renderer of its own, encoded as PNG. Everything down to
// the drawing context is given back before the picture is returned, so many pictures in a row never run
// the browser out of contexts.
import * as THREE from "three";
import { dioramaSzene, kameraBauen, szeneFreigeben } from "./himmel";

/** The Base64 text of a PNG (without the data-URL prefix) of the area's island under its sky. */
export function dioramaPng(label: string, seed: string, width = 1024, height = 576): string {
    const leinwand = document.createElement("canvas");
    const renderer = new THREE.WebGLRenderer({ canvas: leinwand, antialias: true, preserveDrawingBuffer: true });
    const teile = dioramaSzene(label, seed);
    try {
        renderer.setPixelRatio(1);
        renderer.setSize(width, height, false);
        renderer.outputColorSpace = THREE.SRGBColorSpace;
        renderer.render(teile.szene, kameraBauen(width / height));
        const url = leinwand.toDataURL("image/png");
        return url.slice(url.indexOf(",") + 1);
    } finally {
        szeneFreigeben(teile.szene);
        renderer.dispose();
        renderer.forceContextLoss();
        leinwand.width = 1;
        leinwand.height = 1;
    }
}
