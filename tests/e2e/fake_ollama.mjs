// A stand-in for Ollama on 127.0.0.1 for the end-to-end cases: "/api/tags", "/api/show", "/api/version", a
// streamed "/api/chat" in Ollama's newline-separated JSON, sent in pieces that split lines and characters,
// a streamed "/api/pull" that installs the model at its end, "/api/delete" and "/api/generate".
// The chat answer is chosen by the last user message: one that contains "abbrechen" breaks the connection
// mid-answer, one that asks for "Geduld" is held until the case calls `freigeben()`. The installed models are
// the case's own (`models`, changeable while the server runs); those named in `vision` can see. A direct
// (non-streamed) chat whose user text is a key of `korrekturen` is answered with that key's value in one piece;
// a streamed one whose user text contains a key of `antworten` is answered with that key's pieces.
// `antwortFuer(frage)` may give a case's own answer to a streamed chat (a text, streamed as one line), or
// nothing for the usual one.
import { createServer } from "node:http";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const zeile = (content, done = false) =>
    `${JSON.stringify({ model: "gemma3:4b", created_at: new Date().toISOString(), message: { role: "assistant", content }, done })}\n`;

export const ANTWORT = ["Der Mond ", "ist etwa ", "384 400 km ", "entfernt — ", "grüß ihn schön."];
export const TEIL = ["Ich fange ", "gerade an "];

// The progress lines of a pull: two layers, the second starting its own count (35 % after 40 %).
const PULL = [
    { status: "pulling manifest" },
    ...[10, 25, 40].map((n) => ({ status: "pulling 3f2e1d0c9b8a", digest: "sha256:3f2e1d0c9b8a", total: 100, completed: n })),
    ...[35, 60, 85, 100].map((n) => ({ status: "pulling 7a6b5c4d3e2f", digest: "sha256:7a6b5c4d3e2f", total: 100, completed: n })),
    { status: "verifying sha256 digest" },
    { status: "writing manifest" },
    { status: "success" },
];

export async function startFakeOllama({
    models = ["gemma3:4b"],
    vision = [],
    pullPauseMs = 400,
    korrekturen = {},
    antworten = {},
    antwortFuer = () => undefined,
    port = 0,
} = {}) {
    const anfragen = [];
    const installed = [...models];
    // Held answers wait for the case's word (at most 30 s, so that a case that fails early leaves no hang).
    // Each word frees one held answer in the order they are asked, also one whose request is still on its way:
    // the chat may look things up before it asks, so the word can come first.
    let gehalten = 0;
    let freigegeben = 0;
    const wartende = [];
    const warten = () => {
        const nummer = ++gehalten;
        if (nummer <= freigegeben) return Promise.resolve();
        return new Promise((r) => wartende.push({ nummer, r }));
    };
    const server = createServer(async (req, res) => {
        let body = "";
        for await (const chunk of req) body += chunk;
        const json = body ? JSON.parse(body) : null;
        anfragen.push({ path: req.url, body: json });
        if (req.url === "/api/version") return res.end(JSON.stringify({ version: "0.9.0" }));
        if (req.url === "/api/tags") return res.end(JSON.stringify({ models: installed.map((name) => ({ name, model: name, size: 3 })) }));
        if (req.url === "/api/show") return res.end(JSON.stringify({ capabilities: vision.includes(json?.model) ? ["completion", "vision"] : ["completion"] }));
        if (req.url === "/api/pull") {
            res.writeHead(200, { "content-type": "application/x-ndjson" });
            for (const line of PULL) {
                res.write(`${JSON.stringify(line)}\n`);
                await pause(pullPauseMs);
            }
            if (!installed.includes(json.model)) installed.push(json.model);
            return res.end();
        }
        if (req.url === "/api/delete") {
            const i = installed.indexOf(json?.model);
            if (i < 0) {
                res.statusCode = 404;
                return res.end(JSON.stringify({ error: `model '${json?.model}' not found` }));
            }
            installed.splice(i, 1);
            return res.end();
        }
        if (req.url === "/api/generate") {
            await pause(150);
            return res.end(JSON.stringify({ model: json.model, response: ` Mir geht es gut, danke! `, done: true }));
        }
        if (req.url !== "/api/chat") {
            res.statusCode = 404;
            return res.end("404 page not found");
        }
        const frage = json.messages.at(-1).content;
        if (json.stream === false && Object.hasOwn(korrekturen, frage))
            return res.end(JSON.stringify({ model: json.model, message: { role: "assistant", content: korrekturen[frage] }, done: true }));
        // A question asking for patience is answered once the case says so, e.g. after putting the chat away.
        // NB: only the user's own words count, the first line: the chat may add what it remembers below them,
        // and a later question must not be held because an earlier one that asked for patience is recalled.
        if (frage.split("\n")[0].includes("Geduld")) await Promise.race([warten(), pause(30_000)]);
        res.writeHead(200, { "content-type": "application/x-ndjson" });
        const eigene = antwortFuer(frage);
        if (typeof eigene === "string") return res.end(zeile(eigene) + zeile("", true));
        const bricht = frage.includes("abbrechen");
        // Every line goes out in two pieces, split in the middle of its bytes (a multi-byte character too).
        const stichwort = Object.keys(antworten).find((k) => frage.includes(k));
        const teile = bricht ? TEIL : stichwort ? antworten[stichwort] : ANTWORT;
        const text = teile.map((c) => zeile(c)).join("") + (bricht ? "" : zeile("", true));
        const bytes = Buffer.from(text);
        const stuecke = [];
        for (let i = 0; i < bytes.length; i += 37) stuecke.push(bytes.subarray(i, i + 37));
        for (const s of stuecke) {
            res.write(s);
            await pause(120);
        }
        if (bricht) {
            await pause(300);
            return res.socket.destroy();
        }
        res.end();
    });
    await new Promise((r) => server.listen(port, "127.0.0.1", r));
    return {
        url: `http://127.0.0.1:${server.address().port}`,
        port: server.address().port,
        anfragen,
        models: installed,
        freigeben: () => {
            freigegeben++;
            for (const w of wartende.splice(0)) {
                if (w.nummer <= freigegeben) w.r();
                else wartende.push(w);
            }
        },
        stop: () =>
            new Promise((r) => {
                server.closeAllConnections();
                server.close(r);
            }),
    };
}
