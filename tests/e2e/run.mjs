// Runs the end-to-end cases: starts quonda_host with test control in a temporary home, hands its page
// addresses to the cases (node's own test runner, Playwright driving the system's Chromium), then stops it.
//
//   node run.mjs <path of quonda_host> [folder for screenshots]
//   E2E_CASES=a-vorstellung,zz- node run.mjs …   runs only the cases whose file names start so
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { chromiumPath } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const [hostPath, outArg] = process.argv.slice(2);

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
mkdirSync(out, { recursive: true });
const home = mkdtempSync(join(tmpdir(), "quonda-e2e-home-"));
// The fake Studio backend reads its scenario and writes its request log where the cases can reach them.
const comfy = { szenario: join(home, "comfy-szenario.json"), log: join(home, "comfy-anfragen.log") };
writeFileSync(comfy.szenario, "{}");
const hostEnv = { ...process.env, HOME: home, FAKE_COMFY_SCENARIO: comfy.szenario, FAKE_COMFY_LOG: comfy.log };
for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"]) delete hostEnv[name];
// The fake Piper a case stages in the voice folder speaks this file; without it, synthesis fails.
const piperWav = join(home, "fake-piper.wav");
hostEnv.FAKE_PIPER_WAV = piperWav;

const host = spawn(hostPath, ["--test-control"], { env: hostEnv, stdio: ["ignore", "pipe", "inherit"] });
const hostExited = new Promise((resolve) => host.once("exit", resolve));

function pageAddresses() {
    return new Promise((resolve, reject) => {
        const urls = [];
        const timer = setTimeout(() => reject(new Error("quonda_host printed no page addresses within 30 s")), 30_000);
        host.once("exit", (code) => reject(new Error(`quonda_host ended early with ${code}`)));
        createInterface({ input: host.stdout }).on("line", (line) => {
            if (!line.startsWith("http://")) return;
            urls.push(line.trim());
            if (urls.length === 2) {
                clearTimeout(timer);
                resolve(urls);
            }
        });
    });
}

let code = 1;
try {
    const [dancer, mini] = await pageAddresses();
    const cases = readdirSync(join(here, "cases"))
        .filter((name) => name.endsWith(".test.mjs"))
        // E2E_CASES (a comma-separated list of name prefixes) runs only those cases while working on one.
        .filter((name) => !process.env.E2E_CASES || process.env.E2E_CASES.split(",").some((p) => name.startsWith(p)))
        .map((name) => join(here, "cases", name));
    const env = {
        ...process.env,
        // A case that needs a host of its own (an empty data folder at any point of the run) starts this one.
        QUONDA_E2E_HOST: hostPath,
        QUONDA_E2E_DANCER: dancer,
        QUONDA_E2E_MINI: mini,
        QUONDA_E2E_OUT: out,
        QUONDA_E2E_DATA: join(home, ".local", "share", "ai.quonda.desktop"),
        QUONDA_E2E_PIPER_WAV: piperWav,
        QUONDA_E2E_COMFY_SZENARIO: comfy.szenario,
        QUONDA_E2E_COMFY_LOG: comfy.log,
    };
    const runCase = (file) =>
        new Promise((resolve) => {
            const run = spawn(process.execPath, ["--test", file], { env, stdio: "inherit" });
            run.once("exit", (status) => resolve(status ?? 1));
        });
    // One file at a time, in name order. Some cases measure audio and animation in real time, which a loaded
    // machine can stretch; a file that fails runs once more, and the summary names it either way.
    const wiederholt = [];
    const gescheitert = [];
    for (const file of cases) {
        if ((await runCase(file)) === 0) continue;
        const name = file.slice(file.lastIndexOf("/") + 1);
        console.log(`e2e: ${name} failed; running it once more`);
        if ((await runCase(file)) === 0) wiederholt.push(name);
        else gescheitert.push(name);
    }
    if (wiederholt.length > 0) console.log(`e2e: passed on the second run: ${wiederholt.join(", ")}`);
    if (gescheitert.length > 0) console.log(`e2e: failed twice: ${gescheitert.join(", ")}`);
    code = gescheitert.length === 0 ? 0 : 1;
} catch (error) {
    console.error(`e2e: ${error.message}`);
} finally {
    host.kill("SIGTERM");
    const killer = setTimeout(() => host.kill("SIGKILL"), 10_000);
    await hostExited;
    clearTimeout(killer);
    rmSync(home, { recursive: true, force: true });
}
console.log(`e2e: screenshots in ${out}`);
process.exit(code);
