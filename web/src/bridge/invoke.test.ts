import { beforeEach, describe, expect, it } from "vitest";
import { installTransport } from "./core";
import { invoke } from "./invoke";
import { MockHub } from "./mock";

let hub: MockHub;

beforeEach(() => {
    hub = new MockHub();
    installTransport(hub.connect("dancer"));
});

describe("invoke", () => {
    it.each([
        {
            what: "a command's error text arrives unchanged",
            handler: () => {
                throw "Datenbank nicht geöffnet: sqlite:quonda.db";
            },
            text: "Datenbank nicht geöffnet: sqlite:quonda.db",
        },
        {
            what: "an error object arrives as \"Error: \" and its message",
            handler: () => {
                throw new Error("TRESOR_SCHLUESSEL_FEHLT: file is not a database");
            },
            text: "Error: TRESOR_SCHLUESSEL_FEHLT: file is not a database",
        },
        { what: "an unknown command is refused by name", handler: null, text: "Command sql_select not found" },
    ])("rejects with a plain string: $what", async ({ handler, text }) => {
        if (handler) hub.handle("sql_select", handler);
        const failure = await invoke("sql_select", { db: "sqlite:quonda.db", query: "SELECT 1", values: [] }).then(
            () => null,
            (error: unknown) => error,
        );
        expect(failure).toBe(text);
    });

    it("sends the arguments by key and omits them for a command without any", async () => {
        hub.handle("import_image", (args: { nodeId: string; src: string }) => `/data/images/${args.nodeId}/img_1.png`);
        hub.handle("cursor_pos", () => [640, 480]);

        expect(await invoke("import_image", { nodeId: "n-1", src: "/tmp/a.png" })).toBe("/data/images/n-1/img_1.png");
        expect(await invoke("cursor_pos")).toEqual([640, 480]);
        expect(hub.calls).toEqual([
            { label: "dancer", cmd: "import_image", args: { nodeId: "n-1", src: "/tmp/a.png" } },
            { label: "dancer", cmd: "cursor_pos", args: undefined },
        ]);
    });

    it("answers null for a command that returns nothing", async () => {
        hub.handle("open_url", () => undefined);
        expect(await invoke("open_url", { url: "https://example.org" })).toBeNull();
    });
});
