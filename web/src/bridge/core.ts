// The page side of the bridge on one transport: numbered calls, the page's event listeners and its open
// channels. The rest of the bridge and every feature reach it through `currentBridge()`.
import { nativerText } from "../shared/texte/sprachen";
import { errorText, type Incoming, type Transport } from "./protocol";
import { detectTransport } from "./transport";

let rohMelden: (text: string) => void = () => {};

let seiteGeht = false;
if (typeof window !== "undefined") {
    window.addEventListener("pagehide", () => (seiteGeht = true));
    window.addEventListener("pageshow", () => (seiteGeht = false));
}

/** Where a native failure's own words go when the page shows them otherwise (the log, once it is loaded). */
export function rohTextZiel(ziel: (text: string) => void): void {
    rohMelden = ziel;
}

export interface Event<T> {
    event: string;
    id: number;
    payload: T;
}

export type EventCallback<T> = (event: Event<T>) => void;
export type UnlistenFn = () => void;

/** Which events a listener gets: all that reach the page, or those sent to every window or to one label. */
export type ListenTarget = { kind: "Any" } | { kind: "AnyLabel"; label: string };

interface Listener {
    handler: EventCallback<unknown>;
    label: string | null;
}

export class Bridge {
    private nextCall = 1;
    private nextChannel = 1;
    private readonly listeners = new Map<string, Set<Listener>>();
    private readonly channels = new Map<number, (payload: unknown) => void>();

    constructor(private readonly transport: Transport) {
        transport.connect((message) => this.receive(message));
    }

    get label(): string {
        return this.transport.label;
    }

    /** Calls a native command; rejects with the command's error text as a plain string. */
    async call<T>(cmd: string, args?: unknown): Promise<T> {
        const id = this.nextCall++;
        let reply;
        try {
            reply = await this.transport.send(args === undefined ? { id, cmd } : { id, cmd, args });
        } catch (error) {
            // NB: a page that is going away (a reload) loses its open calls, while the native side goes on with
            // them: such a call never settles, so that nothing reports a failure for work that continues.
            if (seiteGeht) return new Promise<T>(() => {});
            throw errorText(error);
        }
        // NB: the native side answers its errors in German; the few it shares with the interface's tables are
        // shown in the page's language, which the page keeps on its document.
        if ("err" in reply) {
            const roh = errorText(reply.err);
            const text = nativerText(roh, globalThis.document?.documentElement.lang ?? "");
            if (text !== roh) rohMelden(`${cmd}: ${roh}`);
            throw text;
        }
        return reply.ok as T;
    }

    async listen<T>(event: string, handler: EventCallback<T>, target?: ListenTarget): Promise<UnlistenFn> {
        const listener: Listener = {
            handler: handler as EventCallback<unknown>,
            label: target?.kind === "AnyLabel" ? target.label : null,
        };
        let set = this.listeners.get(event);
        if (!set) this.listeners.set(event, (set = new Set()));
        set.add(listener);
        return () => {
            const current = this.listeners.get(event);
            if (!current) return;
            current.delete(listener);
            if (current.size === 0) this.listeners.delete(event);
        };
    }

    listenerCount(event: string): number {
        return this.listeners.get(event)?.size ?? 0;
    }

    fileSrc(path: string): string {
        return this.transport.fileSrc(path);
    }

    openChannel(onMessage: (payload: unknown) => void): number {
        const id = this.nextChannel++;
        this.channels.set(id, onMessage);
        return id;
    }

    closeChannel(id: number): void {
        this.channels.delete(id);
    }

    private receive(message: Incoming | string): void {
        if (typeof message === "string") {
            try {
                message = JSON.parse(message) as Incoming;
            } catch {
                return;
            }
        }
        if (typeof message !== "object" || message === null) return;
        if ("channel" in message) {
            this.channels.get(Number(message.channel))?.(message.payload ?? null);
            return;
        }
        if (typeof message.event !== "string") return;
        const set = this.listeners.get(message.event);
        if (!set) return;
        const event: Event<unknown> = { event: message.event, id: message.id, payload: message.payload ?? null };
        const target = message.target ?? null;
        for (const listener of [...set]) {
            if (!set.has(listener)) continue; // removed by an earlier handler of this same event
            if (listener.label !== null && target !== null && target !== listener.label) continue;
            try {
                listener.handler(event);
            } catch (error) {
                report(error);
            }
        }
    }
}

// NB: a failing handler must not keep the event from the others; the page's error logging still sees it.
function report(error: unknown): void {
    const reportError = (globalThis as { reportError?: (error: unknown) => void }).reportError;
    if (reportError) reportError(error);
    else console.error(error);
}

let current: Bridge | null = null;

/** The bridge of this page, on the transport found at first use. */
export function currentBridge(): Bridge {
    current ??= new Bridge(detectTransport());
    return current;
}

/** Puts the page's bridge on `transport` (tests, and the mock in development tools). */
export function installTransport(transport: Transport): Bridge {
    current = new Bridge(transport);
    return current;
}

/** Calls a command by its name without the command map's types; framework commands use it. */
export function call<T>(cmd: string, args?: unknown): Promise<T> {
    return currentBridge().call<T>(cmd, args);
}
