import { beforeEach, describe, expect, it, vi } from "vitest";
import { installTransport } from "./core";
import { httpFetch, REQUEST_CANCELLED } from "./http";
import { MockHub } from "./mock";

const b64 = (text: string) => btoa(String.fromCharCode(...new TextEncoder().encode(text)));
const unb64 = (text: string) => new TextDecoder().decode(Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));

interface Waiting {
    resolve(value: unknown): void;
    reject(text: string): void;
}

// The native side of one request: headers and body pieces come when the test releases them; a cancel fails
// whatever waits with the native text.
class FakeNative {
    readonly hub = new MockHub();
    readonly pieces: (string | null)[] = [];
    private readonly waiting: Waiting[] = [];
    private cancelled = false;
    head: Record<string, unknown> | null = {
        status: 200,
        statusText: "OK",
        url: "http://localhost:11434/api/chat",
        headers: [["content-type", "application/x-ndjson"]],
    };

    constructor() {
        this.hub.handle("plugin:http|fetch", () => 7);
        this.hub.handle("plugin:http|fetch_send", () => (this.head ? this.head : this.wait()));
        this.hub.handle("plugin:http|fetch_read_body", () => (this.pieces.length ? this.pieces.shift() : this.wait()));
        this.hub.handle("plugin:http|fetch_cancel", () => {
            this.cancelled = true;
            for (const w of this.waiting.splice(0)) w.reject(REQUEST_CANCELLED);
            return null;
        });
        this.hub.handle("plugin:http|fetch_cancel_body", () => null);
        installTransport(this.hub.connect("dancer"));
    }

    private wait(): Promise<unknown> {
        if (this.cancelled) return Promise.reject(REQUEST_CANCELLED);
        return new Promise((resolve, reject) => this.waiting.push({ resolve, reject }));
    }

    /** Answers the oldest waiting call, or keeps the piece for the next read. */
    give(value: unknown): void {
        const w = this.waiting.shift();
        if (w) w.resolve(value);
        else this.pieces.push(value as string | null);
    }

    count(cmd: string): number {
        return this.hub.callsOf(`plugin:http|${cmd}`).length;
    }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let native: FakeNative;

beforeEach(() => {
    native = new FakeNative();
});

describe("httpFetch", () => {
    it("streams the body piece by piece as the native side delivers it", async () => {
        const response = await httpFetch("http://localhost:11434/api/chat", { method: "POST", body: "{}" });
        expect(response.status).toBe(200);
        expect(response.headers.get("content-type")).toBe("application/x-ndjson");
        expect(response.url).toBe("http://localhost:11434/api/chat");

        const reader = response.body!.getReader();
        const first = reader.read();
        await settle();
        native.give(b64('{"message":{"content":"Hal"}}\n'));
        expect(new TextDecoder().decode((await first).value)).toBe('{"message":{"content":"Hal"}}\n');

        const second = reader.read();
        await settle();
        native.give(b64('{"done":true}\n'));
        expect(new TextDecoder().decode((await second).value)).toBe('{"done":true}\n');

        const end = reader.read();
        await settle();
        native.give(null);
        expect((await end).done).toBe(true);
        expect(native.count("fetch_read_body")).toBe(3);
    });

    it("sends method, address, headers and the body's bytes", async () => {
        native.pieces.push(null);
        await httpFetch("http://localhost:11434/api/show", {
            method: "POST",
            headers: { "content-type": "application/json" },
            body: JSON.stringify({ model: "gemma3:4b", prompt: "Grüß dich" }),
        });
        const args = native.hub.callsOf("plugin:http|fetch")[0]?.args as { method: string; url: string; headers: string[][]; body: string };

        expect(args.method).toBe("POST");
        expect(args.url).toBe("http://localhost:11434/api/show");
        expect(args.headers).toContainEqual(["content-type", "application/json"]);
        expect(unb64(args.body)).toBe('{"model":"gemma3:4b","prompt":"Grüß dich"}');
    });

    it("a GET has no body", async () => {
        await httpFetch("http://localhost:11434/api/tags");
        expect(native.hub.callsOf("plugin:http|fetch")[0]?.args).toMatchObject({ method: "GET", body: null });
    });

    it("aborting while the answer streams cancels natively and ends the stream with the plugin's text", async () => {
        const controller = new AbortController();
        const response = await httpFetch("http://localhost:11434/api/chat", { method: "POST", body: "{}", signal: controller.signal });
        const reader = response.body!.getReader();
        native.give(b64("erstes"));
        await reader.read();
        const pending = reader.read();
        await settle();

        controller.abort();
        const failure = await pending.then(() => null, (error: unknown) => error);
        await settle();

        expect(failure).toBe(REQUEST_CANCELLED);
        expect(native.hub.callsOf("plugin:http|fetch_cancel")).toEqual([{ label: "dancer", cmd: "plugin:http|fetch_cancel", args: { rid: 7 } }]);
        expect(native.count("fetch_read_body")).toBe(2);
    });

    it("aborting while the headers are awaited cancels natively", async () => {
        native.head = null;
        const controller = new AbortController();
        const request = httpFetch("http://localhost:11434/api/chat", { signal: controller.signal });
        await settle();
        controller.abort();

        await expect(request).rejects.toBe(REQUEST_CANCELLED);
        expect(native.count("fetch_cancel")).toBe(1);
    });

    it("an already aborted signal fails before anything reaches the native side", async () => {
        const controller = new AbortController();
        controller.abort();

        await expect(httpFetch("http://localhost:11434/api/tags", { signal: controller.signal })).rejects.toBe(REQUEST_CANCELLED);
        expect(native.hub.calls).toEqual([]);
    });

    it.each([
        { what: "an address outside the scope", cmd: "fetch", text: "url not allowed on the configured scope: https://localhost/" },
        { what: "a connection failure", cmd: "fetch_send", text: "Couldn't connect to server" },
    ])("rejects with the native text: $what", async ({ cmd, text }) => {
        native.hub.handle(`plugin:http|${cmd}`, () => {
            throw text;
        });
        await expect(httpFetch("https://localhost/")).rejects.toBe(text);
    });

    it("a transfer that fails mid-body errors the stream with the native text", async () => {
        native.hub.handle("plugin:http|fetch_read_body", () => {
            throw "Transferred a partial file";
        });
        const response = await httpFetch("http://localhost:11434/api/chat");
        await expect(response.text()).rejects.toBe("Transferred a partial file");
    });

    it("releases a body nobody will read: a cancelled stream and a response without body", async () => {
        const response = await httpFetch("http://localhost:11434/api/tags");
        await response.body!.cancel();
        expect(native.count("fetch_cancel_body")).toBe(1);

        native.head = { status: 204, statusText: "No Content", url: "http://localhost:11434/api/delete", headers: [] };
        const empty = await httpFetch("http://localhost:11434/api/delete", { method: "DELETE" });
        expect(empty.body).toBeNull();
        expect(native.count("fetch_cancel_body")).toBe(2);
        expect(native.count("fetch_read_body")).toBe(0);
    });

    it("ties the release of a collected body to the body, so a stream still being read outlives its response", async () => {
        // A reader keeps only the body alive; the response object may be collected long before the answer ends.
        const beobachtet: { ziel: object; held: unknown; callback: (held: unknown) => void }[] = [];
        class Registry {
            constructor(private readonly callback: (held: unknown) => void) {}
            register(ziel: object, held: unknown) {
                beobachtet.push({ ziel, held, callback: this.callback });
            }
            unregister() {
                return false;
            }
        }
        vi.stubGlobal("FinalizationRegistry", Registry);
        vi.resetModules();
        try {
            // NB: the bodies of the earlier tests are collected whenever the engine likes, and their releases go
            // through the modules imported before; those get a native side of their own, apart from this count.
            new FakeNative();
            const core = await import("./core");
            const http = await import("./http");
            core.installTransport(native.hub.connect("dancer"));
            const response = await http.httpFetch("http://localhost:11434/api/chat", { method: "POST", body: "{}" });
            expect(beobachtet.map((b) => b.ziel)).toEqual([response.body]);

            // Collected unfinished, the body is released; once finished, nothing goes out any more.
            const [erste, nachher] = [beobachtet[0]!, () => beobachtet[1]!];
            erste.callback(erste.held);
            expect(native.count("fetch_cancel_body")).toBe(1);
            const zweite = await http.httpFetch("http://localhost:11434/api/chat");
            native.give(null);
            expect(await zweite.text()).toBe("");
            nachher().callback(nachher().held);
            expect(native.count("fetch_cancel_body")).toBe(1);
        } finally {
            vi.unstubAllGlobals();
            vi.resetModules();
        }
    });
});
