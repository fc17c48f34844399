import { beforeEach, describe, expect, it } from "vitest";
import { Channel } from "./channel";
import { Bridge, installTransport, type Event } from "./core";
import { emit, emitTo, listen, listenScoped, once } from "./events";
import { MockHub } from "./mock";
import type { Incoming } from "./protocol";
import { check } from "./updater";
import { getCurrentWindow } from "./window";

let hub: MockHub;
let dancer: Bridge;

beforeEach(() => {
    hub = new MockHub();
    dancer = installTransport(hub.connect("dancer"));
});

const payloads = (events: Event<unknown>[]) => events.map((e) => e.payload);

describe("listening", () => {
    it("the returned removal function stops delivery", async () => {
        const got: Event<unknown>[] = [];
        const unlisten = await listen("studio-progress", (e) => got.push(e));
        hub.emit("studio-progress", { stage: "download" });
        unlisten();
        unlisten(); // a second call is harmless
        hub.emit("studio-progress", { stage: "installed" });

        expect(payloads(got)).toEqual([{ stage: "download" }]);
        expect(dancer.listenerCount("studio-progress")).toBe(0);
    });

    it("a scoped listener stopped before its registration finished is removed once it finishes", async () => {
        const got: unknown[] = [];
        const stop = listenScoped("studio-progress", (e) => got.push(e.payload));
        stop(); // as an effect's clean-up does when the component unmounts at once
        hub.emit("studio-progress", "before the removal arrived");
        await Promise.resolve();
        await Promise.resolve();
        hub.emit("studio-progress", "after");

        expect(got).toEqual([]);
        expect(dancer.listenerCount("studio-progress")).toBe(0);
    });

    it("a scoped listener stopped later is removed at once", async () => {
        const got: unknown[] = [];
        const stop = listenScoped("mini-an", (e) => got.push(e.payload));
        await Promise.resolve();
        hub.emit("mini-an", true);
        stop();
        hub.emit("mini-an", false);

        expect(got).toEqual([true]);
        expect(dancer.listenerCount("mini-an")).toBe(0);
    });

    it("once hears the first event only", async () => {
        const got: unknown[] = [];
        await once("quonda-welt", (e) => got.push(e.payload));
        hub.emit("quonda-welt", 1);
        hub.emit("quonda-welt", 2);

        expect(got).toEqual([1]);
        expect(dancer.listenerCount("quonda-welt")).toBe(0);
    });

    it("a failing handler does not keep the event from the others", async () => {
        const got: unknown[] = [];
        const quiet = globalThis.reportError;
        globalThis.reportError = () => {};
        await listen("quonda-center", () => {
            throw new Error("boom");
        });
        await listen("quonda-center", (e) => got.push(e.payload));
        hub.emit("quonda-center", null);
        globalThis.reportError = quiet;

        expect(got).toEqual([null]);
    });
});

describe("sending", () => {
    it("emitTo reaches only its window, emit reaches every window, the sender's too", async () => {
        const mini = new Bridge(hub.connect("mini"));
        const atMini: Event<unknown>[] = [];
        const atDancer: Event<unknown>[] = [];
        await mini.listen("mini-antwort", (e) => atMini.push(e));
        await listen("mini-antwort", (e) => atDancer.push(e));

        await emitTo("mini", "mini-antwort", { id: "q1", text: "Hallo", fertig: false });
        expect(payloads(atMini)).toEqual([{ id: "q1", text: "Hallo", fertig: false }]);
        expect(atDancer).toEqual([]);

        await emit("mini-antwort", "an alle");
        expect(payloads(atMini)).toHaveLength(2);
        expect(payloads(atDancer)).toEqual(["an alle"]);
        expect(hub.callsOf("plugin:event|emit_to")).toEqual([
            { label: "dancer", cmd: "plugin:event|emit_to", args: { target: "mini", event: "mini-antwort", payload: { id: "q1", text: "Hallo", fertig: false } } },
        ]);
    });

    it("a listener for one label hears events for all windows and for its label, not for another", async () => {
        let deliver: (message: Incoming) => void = () => {};
        const page = installTransport({
            label: "dancer",
            send: (request) => Promise.resolve({ id: request.id, ok: null }),
            connect: (sink) => (deliver = sink),
            fileSrc: (path) => path,
        });
        const got: unknown[] = [];
        await page.listen("quonda-gross", (e) => got.push(e.payload), { kind: "AnyLabel", label: "dancer" });
        deliver({ event: "quonda-gross", id: 1, payload: "all", target: null });
        deliver({ event: "quonda-gross", id: 2, payload: "mine", target: "dancer" });
        deliver({ event: "quonda-gross", id: 3, payload: "other", target: "mini" });

        expect(got).toEqual(["all", "mine"]);
    });

    it("the window's own events reach its focus listener", async () => {
        const got: boolean[] = [];
        await getCurrentWindow().onFocusChanged((e) => got.push(e.payload));
        hub.emit("window://focus", false, "dancer");
        hub.emit("window://focus", true, "mini");

        expect(got).toEqual([false]);
    });
});

describe("channels", () => {
    it("carry an update's progress to its callback; a closed channel hears nothing", async () => {
        hub.handle("plugin:updater|check", () => ({ rid: 3, version: "0.41.0", currentVersion: "0.40.0", date: null, body: "Neu" }));
        hub.handle("plugin:updater|download_and_install", (args: { rid: number; onEvent: string }) => {
            hub.sendChannel("dancer", args.onEvent, { event: "Started", data: { contentLength: 200 } });
            hub.sendChannel("dancer", args.onEvent, { event: "Progress", data: { chunkLength: 200 } });
            hub.sendChannel("dancer", args.onEvent, { event: "Finished" });
            return null;
        });
        const update = await check();
        const seen: string[] = [];
        await update?.downloadAndInstall((e) => seen.push(e.event));

        expect(update?.version).toBe("0.41.0");
        expect(seen).toEqual(["Started", "Progress", "Finished"]);
        expect(hub.callsOf("plugin:updater|download_and_install")[0]?.args).toEqual({ rid: 3, onEvent: expect.stringMatching(/^__CHANNEL__:\d+$/) });

        const heard: unknown[] = [];
        const channel = new Channel<unknown>((m) => heard.push(m));
        channel.close();
        hub.sendChannel("dancer", JSON.stringify(channel).replaceAll('"', ""), "late");
        expect(heard).toEqual([]);
    });
});
