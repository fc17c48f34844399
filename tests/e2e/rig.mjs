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

// --- Game engines stepped under Playwright's paused clock ------------------------------------------------
// A game's loop takes the time between two animation frames as its step, at most 50 ms. With the page's
// clock paused, each fastForward by 50 ms fires one animation frame and so one step of exactly that length:
// how far a figure walks or a camera turns then depends on page time alone, never on how fast software
// rendering draws on a busy machine.

export const SPIEL_SCHRITT_MS = 50;

/** Pauses the page's running clock (installed before the page loaded) about half a second from now. */
export async function uhrAnhalten(page) {
    // NB: pauseAt wants a time still ahead of the page's clock, which runs on while the call travels to a
    // busy page; a miss has stopped the clock already, so the next try with a longer lead holds.
    for (let vorlauf = 500; ; vorlauf *= 4) {
        try {
            return await page.clock.pauseAt((await page.evaluate(() => Date.now())) + vorlauf);
        } catch (error) {
            if (!/past/.test(error.message) || vorlauf > 60_000) throw error;
        }
    }
}

/** Runs `sekunden` of page time, one game step per frame. */
export async function spielSchritte(page, sekunden) {
    for (let t = 0; t < sekunden * 1000; t += SPIEL_SCHRITT_MS) await page.clock.fastForward(SPIEL_SCHRITT_MS);
}

/**
 * Runs one game step per frame until `pruefen()` (asked after each frame) answers something truthy, and
 * answers that; fails after `sekunden` of page time with `was` and the last answer.
 */
export async function spielSchritteBis(page, pruefen, was, { sekunden = 30 } = {}) {
    let wert;
    for (let t = 0; t < sekunden * 1000; t += SPIEL_SCHRITT_MS) {
        await page.clock.fastForward(SPIEL_SCHRITT_MS);
        wert = await pruefen();
        if (wert) return wert;
    }
    assert.fail(`no ${was} after ${sekunden} s of page time (last: ${JSON.stringify(wert)})`);
}

/**
 * Resolves once the element's size has been handed to every resize observer (after a viewport change):
 * a new observer's first report comes in the same rendering step as theirs, after them.
 */
export const groesseGemeldet = (locator) =>
    locator.evaluate((el) => new Promise((fertig) => new ResizeObserver((_, o) => (o.disconnect(), fertig())).observe(el)));
