// The built page through quonda_host in Chromium: it loads, its bridge calls commands and receives events,
// the host refuses requests without the page's token, and WebGL works.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, describe, it } from "node:test";
import { hostPages, launchChromium } from "../browser.mjs";
import { testAction } from "../rig.mjs";

const { dancer, mini, out } = hostPages();

describe("the dancer page through quonda_host", () => {
    let browser;
    let page;
    const pageErrors = [];

    before(async () => {
        browser = await launchChromium();
        page = await browser.newPage({ viewport: { width: 940, height: 1000 } });
        page.on("pageerror", (error) => pageErrors.push(error.message));
        await page.goto(dancer.url);
        await page.waitForFunction(() => "__QUONDA_HOST__" in window);
    });

    after(async () => {
        await browser?.close();
    });

    it("loads the built page with its script and style sheet", async () => {
        assert.equal(await page.title(), "Quonda.ai");
        await page.locator("#root > *").first().waitFor();
        await page.screenshot({ path: join(out, "dancer.png") });
        assert.deepEqual(pageErrors, []);
    });

    it("round-trips invoke('system_info') through POST /ipc", async () => {
        const info = await page.evaluate(() => window.__QUONDA_HOST__.invoke("system_info"));
        assert.equal(info.os, "linux");
        assert.equal(typeof info.arch, "string");
        assert.ok(info.ram_bytes > 0);
        const refused = await page.evaluate(() => window.__QUONDA_HOST__.invoke("kein_befehl").catch((e) => e));
        assert.equal(refused, "Command kein_befehl not found");
    });

    it("hands a pushed event to listen, and not one sent to the other window", async () => {
        await page.evaluate(async () => {
            window.__received = [];
            const keep = (e) => window.__received.push(e);
            await window.__QUONDA_HOST__.listen("e2e-ping", keep);
            await window.__QUONDA_HOST__.listen("e2e-nur-mini", keep);
        });
        await testAction("emit", { event: "e2e-nur-mini", payload: 1, target: "mini" });
        await testAction("emit", { event: "e2e-ping", payload: { n: 7 } });
        await page.waitForFunction(() => window.__received.length > 0);
        const received = await page.evaluate(() => window.__received);
        assert.equal(received.length, 1);
        assert.equal(received[0].event, "e2e-ping");
        assert.deepEqual(received[0].payload, { n: 7 });
    });

    it("lets test control script the virtual monitors and dialog answers", async () => {
        const monitor = { name: "E2E-1", position: { x: 0, y: 0 }, size: { width: 2560, height: 1440 }, scaleFactor: 2 };
        await testAction("monitors", { monitors: [monitor] });
        const monitors = await page.evaluate(() => window.__QUONDA_HOST__.invoke("plugin:window|available_monitors"));
        assert.deepEqual(monitors, [monitor]);

        await testAction("dialog", { kind: "message", answer: "ok" });
        const pressed = await page.evaluate(() =>
            window.__QUONDA_HOST__.invoke("plugin:dialog|message", { message: "Weiter?", okLabel: "Ja", cancelLabel: "Nein" }),
        );
        assert.equal(pressed, "Ja");
    });

    it("creates a WebGL context", async () => {
        const made = await page.evaluate(() => {
            const canvas = document.createElement("canvas");
            const gl = canvas.getContext("webgl2") ?? canvas.getContext("webgl");
            return gl ? gl.getParameter(gl.VERSION) : null;
        });
        assert.match(made ?? "", /WebGL/);
    });
});

describe("quonda_host's refusals", () => {
    const request = { id: 1, cmd: "system_info" };
    const cases = [
        { what: "POST /ipc without token", path: "/ipc", init: { method: "POST", body: JSON.stringify(request) } },
        {
            what: "POST /ipc with an unknown token",
            path: "/ipc",
            init: { method: "POST", headers: { "X-Quonda-Token": "0".repeat(64) }, body: JSON.stringify(request) },
        },
        {
            what: "POST /ipc from another origin",
            path: "/ipc",
            init: {
                method: "POST",
                headers: { "X-Quonda-Token": dancer.token, Origin: "http://example.invalid" },
                body: JSON.stringify(request),
            },
        },
        { what: "GET /events without token", path: "/events", init: {} },
        { what: "GET /asset/ without token", path: `/asset/${encodeURIComponent("/etc/hostname")}`, init: {} },
        {
            what: "GET /asset/ of a file outside the scope",
            path: `/asset/${encodeURIComponent("/etc/hostname")}?token=${dancer.token}`,
            init: {},
        },
    ];
    for (const c of cases) {
        it(`answers 403 to ${c.what}`, async () => {
            const response = await fetch(`${dancer.origin}${c.path}`, c.init);
            assert.equal(response.status, 403);
        });
    }

    it("answers 403 to a page's call without the token header", async () => {
        const browser = await launchChromium();
        try {
            const page = await browser.newPage();
            await page.goto(mini.url);
            const status = await page.evaluate(async () => {
                const response = await fetch("/ipc", { method: "POST", body: '{"id":1,"cmd":"system_info"}' });
                return response.status;
            });
            assert.equal(status, 403);
        } finally {
            await browser.close();
        }
    });
});
