// What the cases share besides the browser: the host's test-control calls, waiting for a state by polling,
// and a free port for a fake peer.
import assert from "node:assert/strict";
import { createServer } from "node:net";
import { hostPages } from "./browser.mjs";

/**
 * Calls the host's test control (`/test/<action>`: window, cursor, monitors, dialog answers, emit …) and
 * answers its JSON reply, or null for an empty one. `seite` is the host's page (the case's host by default).
 */
export async function testAction(action, body = {}, seite = hostPages().dancer) {
    const response = await fetch(`${seite.origin}/test/${action}`, {
        method: "POST",
        headers: { "X-Quonda-Token": seite.token, "Content-Type": "application/json" },
        body: JSON.stringify(body),
    });
    const text = await response.text();
    assert.equal(response.status, 200, text);
    return text ? JSON.parse(text) : null;
}

/**
 * Polls `pruefen` every `alle` ms until it answers something truthy, and answers that; fails after `ms` with
 * `was` and the last answer.
 */
export async function warteBis(pruefen, was, { ms = 30_000, alle = 100 } = {}) {
    const ende = Date.now() + ms;
    for (;;) {
        const wert = await pruefen();
        if (wert) return wert;
        if (Date.now() > ende) assert.fail(`timed out after ${ms} ms waiting for ${was} (last: ${JSON.stringify(wert)})`);
        await new Promise((r) => setTimeout(r, alle));
    }
}

/** The virtual window's state once `bedingung` holds for it (with the last operations when it never does). */
export async function fensterBis(bedingung, was, seite = hostPages().dancer) {
    let state;
    try {
        return await warteBis(async () => {
            state = await testAction("window", {}, seite);
            return bedingung(state) && state;
        }, was, { ms: 10_000 });
    } catch {
        assert.fail(`${was}: ${JSON.stringify({ ...state, operations: state?.operations?.slice(-8) })}`);
    }
}

/** A port on 127.0.0.1 that nothing listens on now. */
export function freePort() {
    return new Promise((resolve) => {
        const s = createServer().listen(0, "127.0.0.1", () => {
            const { port } = s.address();
            s.close(() => resolve(port));
        });
    });
}

// --- Waiting for an element to come to rest (a lens, a ring that spreads, a transition) --------------------

/**
 * Waits until the element of `locator` keeps its place and size over `bilder` animation frames in a row, and
 * answers its box: what moves by the frame has stopped then, on any machine. Fails after `ms`.
 */
export async function stehtStill(locator, { bilder = 3, ms = 15_000 } = {}) {
    await locator.waitFor({ timeout: ms });
    return locator.evaluate(
        (el, [bilder, ms]) =>
            new Promise((resolve, reject) => {
                const ende = performance.now() + ms;
                let letzte = null;
                let gleich = 0;
                const schauen = () => {
                    const r = el.getBoundingClientRect();
                    const box = { x: r.x, y: r.y, width: r.width, height: r.height };
                    const ruhig = letzte && ["x", "y", "width", "height"].every((k) => Math.abs(box[k] - letzte[k]) < 0.5);
                    gleich = ruhig ? gleich + 1 : 0;
                    letzte = box;
                    if (gleich >= bilder) return resolve(box);
                    if (performance.now() > ende) return reject(new Error(`still moving after ${ms} ms: ${JSON.stringify(box)}`));
                    requestAnimationFrame(schauen);
                };
                requestAnimationFrame(schauen);
            }),
        [bilder, ms],
    );
}
