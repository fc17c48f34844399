// Runs the end-to-end cases in parallel. Each case file runs alone on a host of its own (fall.mjs) inside a
// network namespace of its own, so fakes can take a peer's well-known port on 127.0.0.1 and no case meets
// another's data. A case that fails, fails the run: nothing is run a second time.
//
//   node run.mjs <path of quonda_host> [folder for screenshots and logs]
//   E2E_CASES=a-vorstellung,zz- node run.mjs …   runs only the cases whose file names start so
//   E2E_WORKERS=3 …                              cases at once (default: the cores, at least 2)
//   E2E_ORDER=reverse …                          starts them in reverse name order
import { spawn } from "node:child_process";
import { createWriteStream, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from "node:fs";
import { availableParallelism, tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromiumPath } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [hostPath, outArg] = process.argv.slice(2);
const inOwnNetwork = join(here, "..", "gtk", "in-own-network");

function stop(message) {
    console.error(`e2e: ${message}`);
    process.exit(1);
}

// A machine without what the rig needs fails loudly rather than skipping.
if (!hostPath || !existsSync(hostPath)) stop(`quonda_host not found at ${hostPath ?? "(no path given)"}`);
if (!existsSync(chromiumPath)) stop(`${chromiumPath} is missing: install Debian's chromium (scripts/setup does)`);
if (!existsSync(join(here, "node_modules", "playwright-core")))
    stop("playwright-core is missing: run `npm ci` in tests/e2e (scripts/setup does)");

const out = outArg ?? mkdtempSync(join(tmpdir(), "quonda-e2e-out-"));
const logs = join(out, "logs");
mkdirSync(logs, { recursive: true });

const prefixes = process.env.E2E_CASES?.split(",").filter(Boolean);
const names = readdirSync(join(here, "cases"))
    .filter((name) => name.endsWith(".test.mjs"))
    .filter((name) => !prefixes || prefixes.some((p) => name.startsWith(p)))
    .sort();
if (names.length === 0) stop(`no case matches E2E_CASES=${process.env.E2E_CASES}`);

// The last run's times start the longest cases first, so the run ends sooner: those kept beside the logs, or
// in a fresh build folder the times checked in beside this file (a case missing there starts last).
const zeitenDatei = join(out, "zeiten.json");
const zeitenLesen = (datei) => {
    try {
        return JSON.parse(readFileSync(datei, "utf8"));
    } catch {
        return null;
    }
};
const zeiten = zeitenLesen(zeitenDatei) ?? zeitenLesen(join(here, "zeiten.json")) ?? {};
if (process.env.E2E_ORDER === "reverse") names.reverse();
else names.sort((a, b) => (zeiten[b] ?? 0) - (zeiten[a] ?? 0));

const workers = Math.max(2, Number(process.env.E2E_WORKERS) || availableParallelism());
const tail = (text, lines) => text.split("\n").slice(-lines).join("\n");

function runCase(name) {
    const log = join(logs, name.replace(/\.test\.mjs$/, ".log"));
    const bilder = join(out, name.replace(/\.test\.mjs$/, ""));
    const begonnen = Date.now();
    return new Promise((resolve) => {
        const stream = createWriteStream(log);
        const run = spawn(inOwnNetwork, [process.execPath, join(here, "fall.mjs"), hostPath, join(here, "cases", name), bilder], {
            stdio: ["ignore", "pipe", "pipe"],
        });
        run.stdout.pipe(stream, { end: false });
        run.stderr.pipe(stream, { end: false });
        run.once("close", (status) => {
            stream.end(() => resolve({ name, ok: status === 0, sekunden: (Date.now() - begonnen) / 1000, log, bilder }));
        });
    });
}

const ergebnisse = [];
const warteschlange = [...names];
const begonnen = Date.now();
await Promise.all(
    Array.from({ length: Math.min(workers, names.length) }, async () => {
        for (let name = warteschlange.shift(); name; name = warteschlange.shift()) {
            const r = await runCase(name);
            ergebnisse.push(r);
            zeiten[name] = r.sekunden;
            console.log(`e2e: ${r.ok ? "passed" : "FAILED"} ${name} (${r.sekunden.toFixed(0)} s)`);
            if (!r.ok) {
                console.log(tail(readFileSync(r.log, "utf8"), 80).replace(/^/gm, `  ${name} | `));
                console.log(`e2e: ${name}: log ${r.log}, screenshots ${r.bilder}`);
            }
        }
    }),
);
writeFileSync(zeitenDatei, JSON.stringify(zeiten, null, 1));

const gescheitert = ergebnisse.filter((r) => !r.ok).map((r) => r.name);
console.log(`e2e: ${names.length} case files on ${workers} workers in ${((Date.now() - begonnen) / 1000).toFixed(0)} s; screenshots and logs in ${out}`);
if (gescheitert.length > 0) console.log(`e2e: failed: ${gescheitert.join(", ")}`);
console.log(`e2e: ${ergebnisse.length - gescheitert.length} passed, ${gescheitert.length} failed`);
process.exit(gescheitert.length === 0 ? 0 : 1);
