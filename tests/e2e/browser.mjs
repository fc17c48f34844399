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

/** The page's own errors and warnings go to the case's log, which a failed case prints. */
function konsoleMitschreiben(page) {
    page.on("console", (m) => {
        if (m.type() !== "error" && m.type() !== "warning") return;
        if (m.text().includes("GL Driver Message")) return;
        console.log(`page ${m.type()}: ${m.text()}`);
    });
    return page;
}

/** `extraFlags` adds switches for one case, such as "--autoplay-policy=no-user-gesture-required". */
export async function launchChromium(extraFlags = []) {
    const browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: [...chromiumFlags, ...extraFlags] });
    const newPage = browser.newPage.bind(browser);
    browser.newPage = async (options) => konsoleMitschreiben(await newPage(options));
    const newContext = browser.newContext.bind(browser);
    browser.newContext = async (options) => {
        const context = await newContext(options);
        context.on("page", konsoleMitschreiben);
        return context;
    };
    return browser;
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
