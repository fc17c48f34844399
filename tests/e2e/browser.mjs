// The system's Chromium under Playwright, with the flags that let it run headless as root in CI and give
// WebGL through SwiftShader. Playwright makes a fresh profile folder for every launch.
import { chromium } from "playwright-core";

export const chromiumPath = "/usr/bin/chromium";

export const chromiumFlags = [
    "--no-sandbox",
    "--disable-gpu",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--enable-unsafe-swiftshader",
];

/** `extraFlags` adds switches for one case, such as "--autoplay-policy=no-user-gesture-required". */
export function launchChromium(extraFlags = []) {
    return chromium.launch({ executablePath: chromiumPath, headless: true, args: [...chromiumFlags, ...extraFlags] });
}

/** The page addresses quonda_host printed, with their origin and token. */
export function hostPages() {
    const page = (name) => {
        const url = new URL(process.env[name] ?? "");
        return { url: url.href, origin: url.origin, token: url.searchParams.get("token") };
    };
    return {
        dancer: page("QUONDA_E2E_DANCER"),
        mini: page("QUONDA_E2E_MINI"),
        out: process.env.QUONDA_E2E_OUT,
        // The host's data folder in its temporary home.
        data: process.env.QUONDA_E2E_DATA,
        // The file the fake Piper speaks (see run.mjs).
        piperWav: process.env.QUONDA_E2E_PIPER_WAV,
    };
}

/** Calls a command through the page's bridge, as the interface does. */
export const invokeIn = (page, cmd, args) => page.evaluate(([c, a]) => window.__QUONDA_HOST__.invoke(c, a), [cmd, args]);

/** Stores one setting row in the database `db` through the page. */
export const settingIn = (page, db, key, value) =>
    invokeIn(page, "sql_execute", {
        db,
        query: "INSERT INTO app_settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2",
        values: [key, value],
    });
