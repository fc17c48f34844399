#!/usr/bin/env node
// Runs one of the catalogue checks (katalog.test.mjs, medien.test.mjs) for ctest, in full only when something
// it reads has changed since it last passed. The full check decodes and redraws every picture, model and
// film for minutes; between two builds that left the generator's output alone it would prove nothing new.
//
//   node tools/assets/ctest/once-per-stamp.mjs <test file> <record file> <input>...
//
// The key is a hash of the Node version, the test file and every input: files as they are, folders with
// every file below them (node_modules left out). The callers name the generator's stamps (web/generated.stamp,
// web/generated-medien.stamp: its sources and the versions of the tools it draws with), the generator's
// folder (the stamp lags behind its sources until the next build draws again) and the folders the check
// reads. A key equal to the one in the record file, written only after a full pass, skips the full check
// with one test line that says so; any other key runs it, and a failing run leaves no record behind.
// QUONDA_ASSETS_DIR (a folder of pictures given by hand) always runs the full check.
import { spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdir, readdir, readFile, rename, rm, writeFile } from "node:fs/promises";
import { dirname, join, relative, resolve } from "node:path";
import test from "node:test";

async function dateien(pfad) {
    const eintraege = await readdir(pfad, { withFileTypes: true, recursive: true }).catch((e) => {
        if (e.code === "ENOTDIR") return null;
        throw e;
    });
    if (eintraege === null) return [pfad];
    return eintraege
        .filter((e) => e.isFile())
        .map((e) => join(e.parentPath ?? e.path, e.name))
        .filter((d) => !relative(pfad, d).split("/").includes("node_modules"))
        .sort();
}

async function schluessel(testDatei, eingaben) {
    const h = createHash("sha256");
    h.update(`${process.version}\0`);
    for (const pfad of [testDatei, ...eingaben]) {
        // NB: a missing input is part of the key too, so that its coming back runs the check.
        const liste = await dateien(pfad).catch(() => []);
        h.update(`${pfad}\0${liste.length}\0`);
        for (const datei of liste) {
            h.update(`${relative(pfad, datei)}\0`);
            h.update(await readFile(datei));
        }
    }
    return h.digest("hex");
}

function vollPruefen(testDatei) {
    return new Promise((fertig) => {
        const kind = spawn(process.execPath, ["--test", testDatei], { stdio: "inherit" });
        kind.on("exit", (code, signal) => fertig(signal ? 1 : code));
    });
}

const [testDatei, protokoll, ...eingaben] = process.argv.slice(2).map((p) => resolve(p));
if (!testDatei || !protokoll) {
    console.error("usage: once-per-stamp.mjs <test file> <record file> <input>...");
    process.exit(2);
}
const vonHand = process.env.QUONDA_ASSETS_DIR !== undefined;
const schluesselJetzt = await schluessel(testDatei, eingaben);
const stempel = (await readFile(eingaben.find((e) => e.endsWith(".stamp")) ?? "", "utf8").catch(() => "")).trim();
const frueher = await readFile(protokoll, "utf8").then(JSON.parse).catch(() => null);

if (!vonHand && frueher?.schluessel === schluesselJetzt) {
    test(`${relative(resolve(dirname(testDatei), "../.."), testDatei)} in full`, {
        skip: `the redraw and the decoding are skipped: stamp ${stempel.slice(0, 12)} with the same inputs passed at ${frueher.zeit}`,
    }, () => {});
} else {
    await rm(protokoll, { force: true });
    const code = await vollPruefen(testDatei);
    // NB: inputs that changed while the check ran (a build beside it) were not all checked: no record then.
    if (code === 0 && !vonHand && (await schluessel(testDatei, eingaben)) === schluesselJetzt) {
        await mkdir(dirname(protokoll), { recursive: true });
        const neu = `${protokoll}.neu`;
        await writeFile(neu, `${JSON.stringify({ schluessel: schluesselJetzt, stempel, zeit: new Date().toISOString() })}\n`);
        await rename(neu, protokoll);
    }
    process.exitCode = code;
}
