// Files through quonda_host's /asset/: inside the scope with byte ranges, outside refused.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { before, describe, it } from "node:test";
import { hostPages } from "../browser.mjs";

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
