// The messages between a page and the native side, and the transport interface each way of carrying them
// implements (WebKit message handler, browser host over HTTP, in-page mock for tests).
//
// Invariants:
//   1. Every request gets exactly one reply carrying its id; ids are unique for the life of the page.
//   2. A reply holds `ok` or `err`; `err` is plain text and becomes the call's rejection unchanged.
//   3. Failures of the transport itself reject with plain text too: no caller ever sees an Error object.
//   4. Events and channel messages reach the page through one sink, in the order the native side sent them;
//      nothing orders them against replies.

export interface Request {
    id: number;
    cmd: string;
    args?: unknown;
}

export type Reply = { id: number; ok: unknown } | { id: number; err: string };

export interface EventMessage {
    event: string;
    id: number;
    payload: unknown;
    target: string | null;
}

export interface ChannelMessage {
    channel: number;
    payload: unknown;
}

export type Incoming = EventMessage | ChannelMessage;

export interface Transport {
    /** The label of the window this page runs in ("dancer" or "mini"). */
    readonly label: string;
    /** Sends one request; resolves with its reply, rejects only when the transport fails. */
    send(request: Request): Promise<Reply>;
    /** Starts handing events and channel messages to `sink`; called once. */
    connect(sink: (message: Incoming) => void): void;
    /** The address under which the webview loads the local file at `path`. */
    fileSrc(path: string): string;
}

/** The plain text of anything thrown or rejected: a text as it is, an error object as "Error: " and its message. */
export function errorText(error: unknown): string {
    if (typeof error === "string") return error;
    if (error instanceof Error) return `Error: ${error.message}`;
    return String(error);
}

/** The window label of a page, from its path: the companion page is "mini", every other page "dancer". */
export function labelFromPath(pathname: string): string {
    return pathname.endsWith("mini.html") ? "mini" : "dancer";
}

export const CHANNEL_PREFIX = "__CHANNEL__:";
