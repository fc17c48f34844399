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

// --- A key held on the page's clock: a figure walks a distance set by the engine's own time, not by how many
// frames a busy machine draws in real time. The case has installed the clock (`page.clock.install()`).

/**
 * Pauses the page's clock, holds `taste` for `ms` of the page's time, lets it run on `nachlauf` ms after the
 * release (the figure slows to a stop and reports where it is), then lets the clock run freely again.
 */
export async function tasteAufUhr(page, taste, ms, nachlauf = 500) {
    // A second ahead, so that the pause lies in the page's future however slowly this call reaches it.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
    await page.keyboard.down(taste);
    try {
        await page.clock.runFor(ms);
    } finally {
        await page.keyboard.up(taste);
    }
    await page.clock.runFor(nachlauf);
    await page.clock.resume();
}

// --- Frames instead of time: a scene that draws once per animation frame has drawn `n` more after this. ---

/** Waits for `n` of the page's animation frames (on the page's clock when the case installed one). */
export const bilder = (page, n = 8) =>
    page.evaluate(
        (zahl) =>
            new Promise((fertig) => {
                let k = 0;
                const weiter = () => (++k >= zahl ? fertig() : requestAnimationFrame(weiter));
                requestAnimationFrame(weiter);
            }),
        n,
    );
