// Files through quonda_host's /asset/: inside the scope with byte ranges, outside refused; a large file read
// slowly arrives whole, since the host's time limit is on the pauses, not on the whole answer.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { before, describe, it } from "node:test";
import { hostPages } from "../browser.mjs";
import { startHost } from "../host.mjs";

const { dancer, data } = hostPages();
const bytes = Buffer.from(Array.from({ length: 1000 }, (_, i) => i % 251));

function assetUrl(path) {
    return `${dancer.origin}/asset/${encodeURIComponent(path)}?token=${dancer.token}`;
}

describe("quonda_host's asset route", () => {
    before(() => {
        mkdirSync(join(data, "images"), { recursive: true });
        writeFileSync(join(data, "images", "probe.bin"), bytes);
        // The cases share one data folder: an earlier case's database stays as it is.
        if (!existsSync(join(data, "quonda.db"))) writeFileSync(join(data, "quonda.db"), "geheim");
    });

    const cases = [
        { what: "the whole file", range: null, status: 200, body: bytes, contentRange: null },
        { what: "a part", range: "bytes=10-19", status: 206, body: bytes.subarray(10, 20), contentRange: "bytes 10-19/1000" },
        { what: "the tail", range: "bytes=-5", status: 206, body: bytes.subarray(995), contentRange: "bytes 995-999/1000" },
        { what: "past the end", range: "bytes=1000-", status: 416, body: Buffer.alloc(0), contentRange: "bytes */1000" },
    ];
    for (const c of cases) {
        it(`serves ${c.what}`, async () => {
            const response = await fetch(assetUrl(join(data, "images", "probe.bin")), {
                headers: c.range ? { Range: c.range } : {},
            });
            assert.equal(response.status, c.status);
            assert.equal(response.headers.get("content-range"), c.contentRange);
            assert.deepEqual(Buffer.from(await response.arrayBuffer()), c.body);
        });
    }

    it("refuses the database, also through images/..", async () => {
        for (const path of [join(data, "quonda.db"), `${data}/images/../quonda.db`]) {
            const response = await fetch(assetUrl(path));
            assert.equal(response.status, 403, path);
            assert.equal((await response.arrayBuffer()).byteLength, 0);
        }
    });
});

describe("quonda_host's time limit", () => {
    // With a limit of 1 s between pieces, a 24 MB file read in 1 MB steps with a pause of 300 ms after each
    // takes about 7 s: longer than the limit, every pause shorter.
    const LIMIT_MS = 1000;
    const SCHRITT = 1 << 20;
    const PAUSE_MS = 300;

    /** Reads the answer to a GET over a socket of its own, pausing after every `SCHRITT` bytes. */
    const langsamLesen = (origin, pfad) =>
        new Promise((resolve, reject) => {
            const { hostname, port } = new URL(origin);
            const socket = connect(Number(port), hostname);
            const stuecke = [];
            let seitPause = 0;
            socket.on("connect", () => socket.write(`GET ${pfad} HTTP/1.1\r\nHost: ${hostname}:${port}\r\nConnection: close\r\n\r\n`));
            socket.on("data", (stueck) => {
                stuecke.push(stueck);
                seitPause += stueck.length;
                if (seitPause < SCHRITT) return;
                seitPause = 0;
                socket.pause();
                setTimeout(() => socket.resume(), PAUSE_MS);
            });
            socket.on("error", reject);
            socket.on("close", () => resolve(Buffer.concat(stuecke)));
        });

    it("lets a slow reader of a large file have all of it", async () => {
        const home = mkdtempSync(join(tmpdir(), "quonda-e2e-limit-"));
        const host = await startHost(process.env.QUONDA_E2E_HOST, home, { args: ["--idle-limit-ms", String(LIMIT_MS)] });
        try {
            const ordner = join(home, ".local", "share", "ai.quonda.desktop", "images");
            mkdirSync(ordner, { recursive: true });
            const inhalt = Buffer.alloc(24 * SCHRITT);
            for (let i = 0; i < inhalt.length; i += 4) inhalt.writeUInt32LE((i * 2654435761) >>> 0, i);
            const datei = join(ordner, "gross.bin");
            writeFileSync(datei, inhalt);
            const beginn = Date.now();
            const antwort = await langsamLesen(host.dancer.origin, `/asset/${encodeURIComponent(datei)}?token=${host.dancer.token}`);
            const dauer = Date.now() - beginn;
            const kopf = antwort.indexOf("\r\n\r\n");
            assert.match(antwort.subarray(0, kopf).toString("latin1"), /^HTTP\/1\.1 200/);
            const koerper = antwort.subarray(kopf + 4);
            assert.equal(koerper.length, inhalt.length);
            const summe = (b) => createHash("sha256").update(b).digest("hex");
            assert.equal(summe(koerper), summe(inhalt));
            assert.ok(dauer > 3 * LIMIT_MS, `the read took ${dauer} ms, not longer than the limit`);
        } finally {
            await host.stop();
            rmSync(home, { recursive: true, force: true });
        }
    });
});
