// quonda_host with test control in a home of its own: started, its page addresses read, and stopped.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";

/**
 * Starts `hostPath` with `--test-control` in `home` (XDG folders taken from it) and answers its two page
 * addresses (the main page and the mini page) with a stop function. `env` adds variables of the case's own,
 * `args` switches of the host's own; the host's standard error goes to `stderr` (a stream, or "inherit").
 */
export async function startHost(hostPath, home, { env = {}, args = [], stderr = "inherit" } = {}) {
    const hostEnv = { ...process.env, ...env, HOME: home };
    for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME"]) delete hostEnv[name];
    const host = spawn(hostPath, ["--test-control", ...args], { env: hostEnv, stdio: ["ignore", "pipe", stderr === "inherit" ? "inherit" : "pipe"] });
    if (stderr !== "inherit") host.stderr.pipe(stderr, { end: false });
    const beendet = new Promise((resolve) => host.once("exit", resolve));
    const urls = await new Promise((resolve, reject) => {
        const found = [];
        const timer = setTimeout(() => reject(new Error("quonda_host printed no page addresses within 30 s")), 30_000);
        host.once("exit", (code) => reject(new Error(`quonda_host ended early with ${code}`)));
        createInterface({ input: host.stdout }).on("line", (line) => {
            if (!line.startsWith("http://")) return;
            found.push(new URL(line.trim()));
            if (found.length === 2) {
                clearTimeout(timer);
                resolve(found);
            }
        });
    });
    const seite = (url) => ({ url: url.href, origin: url.origin, token: url.searchParams.get("token") });
    return {
        dancer: seite(urls[0]),
        mini: seite(urls[1]),
        stop: async () => {
            if (host.exitCode === null && host.signalCode === null) host.kill("SIGTERM");
            const killer = setTimeout(() => host.kill("SIGKILL"), 10_000);
            await beendet;
            clearTimeout(killer);
        },
    };
}
