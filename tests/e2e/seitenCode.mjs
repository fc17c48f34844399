// The interface's own modules, bundled from web/src for a page that quonda_host serves: the cases call the real
// data functions and show real components against the host's real database. The bundle carries its own copy
// of the bridge, which finds the host's transport from the page address as the page's own copy does.
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const web = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "web");
const esbuild = createRequire(join(web, "package.json"))("esbuild");

// `zeige(Component, props)` shows a component in a fresh root on top of the page; `weg()` takes it away.
const BUEHNE = `
import { createElement } from "react";
import { createRoot } from "react-dom/client";
let wurzel = null;
export function zeige(Komponente, props = {}) {
    weg();
    const ort = document.createElement("div");
    ort.id = "e2e-buehne";
    document.body.append(ort);
    wurzel = createRoot(ort);
    wurzel.render(createElement(Komponente, props));
}
export function weg() {
    wurzel?.unmount();
    wurzel = null;
    document.getElementById("e2e-buehne")?.remove();
}
`;

/** A script that puts the named modules' exports on `window[name]`; `module` paths are relative to web/src.
 * Components come with their own copy of React and of the store, so a case can show one of them in the page. */
export async function seitenModule(name, modules, { mitBuehne = false } = {}) {
    const entry = modules.map((m) => `export * from "./${m}";`).join("\n") + (mitBuehne ? BUEHNE : "");
    const result = await esbuild.build({
        stdin: { contents: entry, resolveDir: join(web, "src"), loader: "ts" },
        bundle: true,
        write: false,
        format: "iife",
        globalName: name,
        target: "es2022",
        jsx: "automatic",
        // Style sheets are the page's own, loaded already; the bundle brings only code.
        loader: { ".css": "empty" },
        define: { "import.meta.env.MODE": '"production"', "import.meta.env.DEV": "false", "process.env.NODE_ENV": '"production"' },
        logLevel: "silent",
    });
    return result.outputFiles[0].text;
}
