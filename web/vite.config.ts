// Builds the two pages into the repository's dist/, which the native build embeds as its asset table.
//
// Chunk layout (the asset table and both pages rely on it):
//   index-<hash>.js/.css   the main window's script and style sheet (entry "index")
//   mini-<hash>.js/.css    the companion window's script and style sheet (entry "mini")
//   shared-<hash>.js/.css  React, the store, the bridge, texts, everything under src/shared/, every other
//                          module that both pages load, and the module preload loader; preloaded by both pages
//   three-<hash>.js        three.js alone, loaded on demand by the first screen that draws in 3D
//   on-demand chunks       every world, game, Studio screen and the whiteboard, split where the code asks for
//                          them with import() (the main view draws none of them); rollup places the code they
//                          share, the program's own 3D code among it, in chunks of its own
import { defineConfig } from "vitest/config";

const sharedModules = [
    "/node_modules/react/",
    "/node_modules/react-dom/",
    "/node_modules/scheduler/",
    "/node_modules/zustand/",
    "/node_modules/use-sync-external-store/",
    "/src/bridge/",
    "/src/store/",
    "/src/shared/",
    "vite/preload-helper",
    "vite/modulepreload-polyfill",
    "commonjsHelpers",
];

type ModuleInfo = { isEntry: boolean; importers: readonly string[] } | null;

// The pages whose entry reaches a module through static imports.
function pagesOf(id: string, info: (id: string) => ModuleInfo, seen = new Map<string, Set<string>>()): Set<string> {
    const known = seen.get(id);
    if (known) return known;
    const pages = new Set<string>();
    seen.set(id, pages);
    const m = info(id);
    if (m?.isEntry) pages.add(id.endsWith("/mini.html") ? "mini" : "index");
    for (const importer of m?.importers ?? []) for (const p of pagesOf(importer, info, seen)) pages.add(p);
    return pages;
}

function chunkOf(id: string, { getModuleInfo }: { getModuleInfo: (id: string) => ModuleInfo }): string | undefined {
    if (id.includes("/node_modules/three/")) return "three";
    if (sharedModules.some((part) => id.includes(part))) return "shared";
    // Whatever both pages load (the figures' tables and player, the voice, the icons …) is shared as well,
    // so that each page has one script of its own.
    if (pagesOf(id, getModuleInfo).size === 2) return "shared";
    return undefined;
}

export default defineConfig({
    base: "/",
    // The figures drawn by tools/assets, copied into the build as they are.
    publicDir: "generated",
    esbuild: { jsx: "automatic" },
    // The tests build their database from the schema's migration scripts (src/features/daten/testDatenbank.ts).
    server: { port: 1420, strictPort: true, fs: { allow: [".", "../src/shell/schema", "../src/core", "../src/vault/tresor", "../src/engines/ollama", "../src/shell/update", "../src/studio"] } },
    build: {
        outDir: "../dist",
        emptyOutDir: true,
        target: "es2022",
        rollupOptions: {
            input: { index: "index.html", mini: "mini.html" },
            output: {
                entryFileNames: "assets/[name]-[hash].js",
                chunkFileNames: "assets/[name]-[hash].js",
                assetFileNames: "assets/[name]-[hash][extname]",
                manualChunks: chunkOf,
            },
        },
    },
    test: {
        environment: "node",
        include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    },
});
