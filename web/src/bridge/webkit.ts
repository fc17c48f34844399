// The product's transport: WebKitGTK's reply-capable script message handler "quonda" for calls, and
// `window.__QUONDA__.event(...)`, which the native side evaluates in the page, for events and channel messages.
import type { Incoming, Reply, Transport } from "./protocol";

export interface MessageHandler {
    postMessage(message: string): Promise<unknown>;
}

interface PageHook {
    pending?: unknown[];
    event?: (message: Incoming | string) => void;
}

export function webkitTransport(handler: MessageHandler, label: string, host: { __QUONDA__?: PageHook } = globalThis as never): Transport {
    return {
        label,
        async send(request) {
            const answer = await handler.postMessage(JSON.stringify(request));
            return (typeof answer === "string" ? JSON.parse(answer) : answer) as Reply;
        },
        connect(sink) {
            // Messages the native side sent before this script ran wait in `pending`.
            const pending = host.__QUONDA__?.pending ?? [];
            host.__QUONDA__ = { event: (message) => sink(message as Incoming) };
            for (const message of pending) sink(message as Incoming);
        },
        fileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
    };
}
