// A stand-in for Ollama on 127.0.0.1 for the end-to-end cases: "/api/tags", "/api/show", "/api/version" and a
// streamed "/api/chat" in Ollama's newline-separated JSON, sent in pieces that split lines and characters.
// The answer is chosen by the last user message: one that contains "abbrechen" breaks the connection
// mid-answer.
import { createServer } from "node:http";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const zeile = (content, done = false) =>
    `${JSON.stringify({ model: "gemma3:4b", created_at: new Date().toISOString(), message: { role: "assistant", content }, done })}\n`;

export const ANTWORT = ["Der Mond ", "ist etwa ", "384 400 km ", "entfernt — ", "grüß ihn schön."];
export const TEIL = ["Ich fange ", "gerade an "];

export async function startFakeOllama() {
    const anfragen = [];
    const server = createServer(async (req, res) => {
        let body = "";
        for await (const chunk of req) body += chunk;
        const json = body ? JSON.parse(body) : null;
        anfragen.push({ path: req.url, body: json });
        if (req.url === "/api/version") return res.end(JSON.stringify({ version: "0.9.0" }));
        if (req.url === "/api/tags") return res.end(JSON.stringify({ models: [{ name: "gemma3:4b", model: "gemma3:4b", size: 3 }] }));
        if (req.url === "/api/show") return res.end(JSON.stringify({ capabilities: ["completion"] }));
        if (req.url !== "/api/chat") {
            res.statusCode = 404;
            return res.end("404 page not found");
        }
        res.writeHead(200, { "content-type": "application/x-ndjson" });
        const frage = json.messages.at(-1).content;
        const bricht = frage.includes("abbrechen");
        // Every line goes out in two pieces, split in the middle of its bytes (a multi-byte character too).
        const text = (bricht ? TEIL : ANTWORT).map((c) => zeile(c)).join("") + (bricht ? "" : zeile("", true));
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
    await new Promise((r) => server.listen(0, "127.0.0.1", r));
    return {
        url: `http://127.0.0.1:${server.address().port}`,
        anfragen,
        stop: () =>
            new Promise((r) => {
                server.closeAllConnections();
                server.close(r);
            }),
    };
}
