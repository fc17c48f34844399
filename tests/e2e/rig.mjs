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

// Staging the Studio: a fake ComfyUI installed under the data folder, as a finished installation leaves it, for
// the cases that paint or make sounds without installing first.
import { execFileSync as studioProgramm } from "node:child_process";
import { mkdirSync as studioOrdner, symlinkSync as studioLink, writeFileSync as studioDatei } from "node:fs";
import { dirname as studioOrdnerVon, join as studioPfad } from "node:path";
import { fileURLToPath as studioDateiPfad } from "node:url";

/**
 * Stages an installed Studio in `<data>/studio`: ComfyUI's main.py is the fake backend of tests/fakes/comfyui
 * (it reads the case's scenario file), the environment's python is this machine's, the GGUF nodes are there.
 * With `bildmodell` (a checkpoint's file name) that image model lies in the checkpoints and is the active one,
 * as loading it from the catalogue leaves it. Answers the Studio folder.
 */
export function studioBereitstellen(data, { bildmodell } = {}) {
    const studio = studioPfad(data, "studio");
    const comfy = studioPfad(studio, "ComfyUI");
    const python = studioProgramm("python3", ["-c", "import sys;print(sys.executable)"]).toString().trim();
    studioOrdner(studioPfad(comfy, "custom_nodes", "ComfyUI-GGUF"), { recursive: true });
    studioOrdner(studioPfad(studio, "venv", "bin"), { recursive: true });
    studioLink(studioPfad(studioOrdnerVon(studioDateiPfad(import.meta.url)), "..", "fakes", "comfyui", "main.py"), studioPfad(comfy, "main.py"));
    studioLink(python, studioPfad(studio, "venv", "bin", "python"));
    studioDatei(studioPfad(comfy, "custom_nodes", "ComfyUI-GGUF", "nodes.py"), "# GGUF nodes\n");
    if (bildmodell) {
        studioOrdner(studioPfad(comfy, "models", "checkpoints"), { recursive: true });
        studioDatei(studioPfad(comfy, "models", "checkpoints", bildmodell), Buffer.alloc(4096, 7));
        studioDatei(studioPfad(studio, "active_model.txt"), bildmodell);
    }
    return studio;
}

// The first page settled before a case agrees to the terms behind its back.
/**
 * Waits until a fresh home's first page shows the onboarding's own terms (the main view shows them too while
 * the page starts). An onboarding still starting when the case writes the first start's settings finds the
 * terms agreed to and sets up a brain of its own (a model pull the case never asked for, a chat model it did
 * not choose) before the case reloads the page.
 */
export const zustimmungGezeigt = (seite) => seite.locator(".einfuehrung .zustimmung").waitFor({ timeout: 30_000 });
