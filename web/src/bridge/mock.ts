// The in-page stand-in for the native side, for Vitest: command handlers by name, event routing between the
// windows connected to it as the native side routes them, and channel messages. Requests cross it as JSON
// text, so a page can rely on nothing that JSON would not carry.
import { CHANNEL_PREFIX, errorText, type Incoming, type Request, type Transport } from "./protocol";

/** A handler declares the arguments it expects; the hub hands it the request's arguments as they came. */
export type MockHandler = (args: never, label: string) => unknown;

export interface MockCall {
    label: string;
    cmd: string;
    args: unknown;
}

export class MockHub {
    readonly calls: MockCall[] = [];
    private readonly handlers = new Map<string, MockHandler>();
    private readonly sinks = new Map<string, (message: Incoming) => void>();
    private nextEvent = 1;

    constructor() {
        this.handle("plugin:event|emit", (args: { event: string; payload?: unknown }) => {
            this.emit(args.event, args.payload ?? null);
            return null;
        });
        this.handle("plugin:event|emit_to", (args: { target: string; event: string; payload?: unknown }) => {
            this.emit(args.event, args.payload ?? null, args.target);
            return null;
        });
    }

    /** Answers `cmd` with what `handler` returns; a thrown text or error becomes the call's error text. */
    handle(cmd: string, handler: MockHandler): this {
        this.handlers.set(cmd, handler);
        return this;
    }

    /** A transport for the window `label`, as its page would have it. */
    connect(label: string): Transport {
        return {
            label,
            send: async (request: Request) => {
                const { id, cmd, args } = JSON.parse(JSON.stringify(request)) as Request;
                this.calls.push({ label, cmd, args });
                const handler = this.handlers.get(cmd);
                if (!handler) return { id, err: `Command ${cmd} not found` };
                try {
                    const ok = await handler((args ?? {}) as never, label);
                    return { id, ok: ok === undefined ? null : JSON.parse(JSON.stringify(ok)) };
                } catch (error) {
                    return { id, err: errorText(error) };
                }
            },
            connect: (sink) => {
                this.sinks.set(label, sink);
            },
            fileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
        };
    }

    /** Sends an event as the native side does: to every window, or only to `target`. */
    emit(event: string, payload: unknown, target: string | null = null): void {
        const message = { event, id: this.nextEvent++, payload, target };
        for (const [label, sink] of this.sinks) {
            if (target === null || target === label) sink(JSON.parse(JSON.stringify(message)) as Incoming);
        }
    }

    /** Sends one message on a channel that the page passed as an argument ("__CHANNEL__:<id>"). */
    sendChannel(label: string, channel: string, payload: unknown): void {
        const id = Number(channel.slice(CHANNEL_PREFIX.length));
        this.sinks.get(label)?.({ channel: id, payload });
    }

    callsOf(cmd: string): MockCall[] {
        return this.calls.filter((c) => c.cmd === cmd);
    }
}
