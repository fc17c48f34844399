import { describe, expect, it } from "vitest";
import { browserHostTransport } from "./browserHost";
import { installTransport } from "./core";
import { listen } from "./events";
import { convertFileSrc } from "./fileSrc";
import { invoke } from "./invoke";
import type { Request } from "./protocol";
import { webkitTransport } from "./webkit";

describe("convertFileSrc", () => {
    const paths = [
        { what: "a plain path", path: "/home/ada/.local/share/ai.quonda.desktop/covers/n-1-17.png", encoded: "%2Fhome%2Fada%2F.local%2Fshare%2Fai.quonda.desktop%2Fcovers%2Fn-1-17.png" },
        { what: "blanks and umlauts", path: "/home/ada/Bilder/Grüne Insel.png", encoded: "%2Fhome%2Fada%2FBilder%2FGr%C3%BCne%20Insel.png" },
        { what: "characters that are syntax in an address", path: "/tmp/a#b?c=d&e%f.mp4", encoded: "%2Ftmp%2Fa%23b%3Fc%3Dd%26e%25f.mp4" },
    ];

    it.each(paths)("on WebKitGTK uses the asset scheme: $what", ({ path, encoded }) => {
        installTransport(webkitTransport({ postMessage: () => Promise.resolve("{}") }, "dancer", {}));
        expect(convertFileSrc(path)).toBe(`asset://localhost/${encoded}`);
    });

    it.each(paths)("on the browser host asks the host with the page's token: $what", ({ path, encoded }) => {
        installTransport(browserHostTransport({ token: "t/k+n", label: "dancer", fetch: () => Promise.reject("unused"), openEvents: () => {} }));
        expect(convertFileSrc(path)).toBe(`/asset/${encoded}?token=t%2Fk%2Bn`);
    });
});

describe("WebKitGTK transport", () => {
    it("posts each request as JSON text, takes the reply text, and delivers events held back before it connected", async () => {
        const posted: Request[] = [];
        const host: { __QUONDA__?: { pending?: unknown[]; event?: (m: unknown) => void } } = {
            __QUONDA__: { pending: [{ event: "mini-an", id: 1, payload: true, target: null }] },
        };
        const page = installTransport(
            webkitTransport(
                {
                    postMessage: (text) => {
                        const request = JSON.parse(text) as Request;
                        posted.push(request);
                        return Promise.resolve(JSON.stringify(request.cmd === "whisper_status" ? { id: request.id, ok: true } : { id: request.id, err: "Nur https-Links erlaubt" }));
                    },
                },
                "dancer",
                host,
            ),
        );
        const got: unknown[] = [];
        await page.listen("mini-an", (e) => got.push(e.payload)); // too late for the held-back event
        host.__QUONDA__?.event?.({ event: "mini-an", id: 2, payload: false, target: null });

        expect(await invoke("whisper_status")).toBe(true);
        await expect(invoke("open_url", { url: "http://x" })).rejects.toBe("Nur https-Links erlaubt");
        expect(posted.map((r) => r.cmd)).toEqual(["whisper_status", "open_url"]);
        expect(got).toEqual([false]);
    });
});

describe("browser host transport", () => {
    it("posts to /ipc with the token header, and hears the event stream of its token", async () => {
        const sent: { url: string; init: RequestInit }[] = [];
        let streamUrl = "";
        let push: (data: string) => void = () => {};
        installTransport(
            browserHostTransport({
                token: "abc",
                label: "mini",
                fetch: (url, init) => {
                    sent.push({ url: String(url), init: init! });
                    const request = JSON.parse(String(init?.body)) as Request;
                    return Promise.resolve(new Response(JSON.stringify({ id: request.id, ok: { installed: true, voiceReady: false } })));
                },
                openEvents: (url, onData) => {
                    streamUrl = url;
                    push = onData;
                },
            }),
        );
        const got: unknown[] = [];
        await listen("mini-zustand", (e) => got.push(e.payload));
        push(JSON.stringify({ event: "mini-zustand", id: 4, payload: { bewegung: "geht" }, target: "mini" }));

        expect(await invoke("voice_status")).toEqual({ installed: true, voiceReady: false });
        expect(sent[0]?.url).toBe("/ipc");
        expect(sent[0]?.init.method).toBe("POST");
        expect(sent[0]?.init.headers).toMatchObject({ "X-Quonda-Token": "abc" });
        expect(JSON.parse(String(sent[0]?.init.body))).toEqual({ id: 1, cmd: "voice_status" });
        expect(streamUrl).toBe("/events?token=abc");
        expect(got).toEqual([{ bewegung: "geht" }]);
    });

    it("a refused request rejects with the host's text", async () => {
        installTransport(
            browserHostTransport({
                token: "wrong",
                label: "dancer",
                fetch: () => Promise.resolve(new Response("unknown token", { status: 403 })),
                openEvents: () => {},
            }),
        );
        await expect(invoke("system_ram_gb")).rejects.toBe("unknown token");
    });
});
