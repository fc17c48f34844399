// Runs one end-to-end case file on a host of its own: a fresh temporary home (so an empty data folder), the
// fake Studio backend's scenario and log files, quonda_host with test control, then the file under node's
// test runner (Playwright driving the system's Chromium). The home is removed when the case passes and kept
// for a look when it fails.
//
//   node fall.mjs <path of quonda_host> <case file> <folder for its screenshots>
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { startHost } from "./host.mjs";

const [hostPath, file, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });
const home = mkdtempSync(join(tmpdir(), `quonda-e2e-${basename(file, ".test.mjs")}-`));
// The fake Studio backend reads its scenario and writes its request log where the case can reach them.
const comfy = { szenario: join(home, "comfy-szenario.json"), log: join(home, "comfy-anfragen.log") };
writeFileSync(comfy.szenario, "{}");
// The fake Piper a case stages in the voice folder speaks this file; without it, synthesis fails.
const piperWav = join(home, "fake-piper.wav");

let code = 1;
let host;
try {
    host = await startHost(hostPath, home, {
        env: { FAKE_COMFY_SCENARIO: comfy.szenario, FAKE_COMFY_LOG: comfy.log, FAKE_PIPER_WAV: piperWav },
    });
    const env = {
        ...process.env,
        // A case that needs a host of its own again (a second start, say) starts this one.
        QUONDA_E2E_HOST: hostPath,
        QUONDA_E2E_DANCER: host.dancer.url,
        QUONDA_E2E_MINI: host.mini.url,
        QUONDA_E2E_OUT: out,
        QUONDA_E2E_DATA: join(home, ".local", "share", "ai.quonda.desktop"),
        QUONDA_E2E_PIPER_WAV: piperWav,
        QUONDA_E2E_COMFY_SZENARIO: comfy.szenario,
        QUONDA_E2E_COMFY_LOG: comfy.log,
    };
    code = await new Promise((resolve) => {
        const run = spawn(process.execPath, ["--test", "--test-reporter=spec", file], { env, stdio: "inherit" });
        run.once("exit", (status) => resolve(status ?? 1));
    });
} catch (error) {
    console.error(`e2e: ${error.message}`);
} finally {
    await host?.stop();
}
if (code === 0) rmSync(home, { recursive: true, force: true });
else console.error(`e2e: the case's home (data folder, logs) is kept in ${home}`);
process.exit(code);
