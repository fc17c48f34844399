// A stand-in for an OpenAI-style chat server on 127.0.0.1: "/v1/models" and a streamed "/v1/chat/completions"
// in server-sent events, ending with "data: [DONE]" and a line after it that must be ignored. Every request
// is recorded with its headers and body.
import { createServer } from "node:http";

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

export const EXTERN_ANTWORT = ["Hallo ", "vom ", "Server ", "im Heimnetz!"];
export const EXTERN_MODELL = "kolibri-test";

export async function startFakeOpenAi() {
    const anfragen = [];
    const server = createServer(async (req, res) => {
        let body = "";
        for await (const chunk of req) body += chunk;
        anfragen.push({ method: req.method, path: req.url, headers: req.headers, body: body ? JSON.parse(body) : null });
        if (req.url === "/v1/models") {
            res.setHeader("content-type", "application/json");
            return res.end(JSON.stringify({ object: "list", data: [{ id: EXTERN_MODELL, object: "model" }, { id: "zweites", object: "model" }] }));
        }
        if (req.url !== "/v1/chat/completions") {
            res.statusCode = 404;
            return res.end("not found");
        }
        res.writeHead(200, { "content-type": "text/event-stream" });
        for (const content of EXTERN_ANTWORT) {
            res.write(`data: ${JSON.stringify({ choices: [{ index: 0, delta: { content } }] })}\n\n`);
            await pause(120);
        }
        res.write("data: [DONE]\n\n");
        res.end(`data: ${JSON.stringify({ choices: [{ index: 0, delta: { content: " NACH DEM ENDE" } }] })}\n\n`);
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
