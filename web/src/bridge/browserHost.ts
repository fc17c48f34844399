// The browser host's transport (tests and development): calls are POST /ipc with the page's token, events and
// channel messages come on the server-sent event stream /events, files from /asset/.
import type { Incoming, Reply, Transport } from "./protocol";

export interface BrowserHostOptions {
    token: string;
    label: string;
    fetch?: typeof fetch;
    /** Opens the event stream at `url` and hands each message's data to `onData`. */
    openEvents?: (url: string, onData: (data: string) => void) => void;
}

export function browserHostTransport(options: BrowserHostOptions): Transport {
    const { token, label } = options;
    const send = options.fetch ?? ((input, init) => fetch(input, init));
    const openEvents =
        options.openEvents ??
        ((url, onData) => {
            // NB: EventSource reconnects by itself when the host restarts.
            new EventSource(url).onmessage = (message: MessageEvent<string>) => onData(message.data);
        });
    return {
        label,
        async send(request) {
            const response = await send("/ipc", {
                method: "POST",
                headers: { "Content-Type": "application/json", "X-Quonda-Token": token },
                body: JSON.stringify(request),
            });
            const text = await response.text();
            if (!response.ok) throw text || `HTTP ${response.status}`;
            return JSON.parse(text) as Reply;
        },
        connect(sink) {
            openEvents(`/events?token=${encodeURIComponent(token)}`, (data) => {
                let parsed: Incoming;
                try {
                    parsed = JSON.parse(data) as Incoming;
                } catch {
                    return;
                }
                sink(parsed);
            });
        },
        fileSrc: (path) => `/asset/${encodeURIComponent(path)}?token=${encodeURIComponent(token)}`,
    };
}
