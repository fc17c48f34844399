// HTTP requests that the native side makes for the page (the local language model, other local servers),
// answered as a standard `Response` whose body streams as the native side receives it.
//
// Invariants:
//   1. Every failure, the abort included, rejects with plain text; an abort is "Request cancelled".
//   2. Once the signal aborts, `fetch_cancel` goes out exactly once (when the request id is known), and the
//      body stream, if there is one, ends with "Request cancelled" at once, not only when the native side
//      answers.
//   3. The body is pulled: one `fetch_read_body` per piece the reader asks for, none after the stream ended,
//      failed or was cancelled.
//   4. A body the page no longer wants (stream cancelled, a response that can have none, or a body collected
//      unfinished) is released with `fetch_cancel_body`.
//
// Steps:
//   start       `plugin:http|fetch`           → rid                   httpFetch
//   headers     `plugin:http|fetch_send`      → status, headers, url  httpFetch
//   piece       `plugin:http|fetch_read_body` → Base64 text | null    pull()
//   abort       `plugin:http|fetch_cancel`                            cancelNatively()
//   release     `plugin:http|fetch_cancel_body`                       release()
import { call } from "./core";
import { errorText } from "./protocol";

export const REQUEST_CANCELLED = "Request cancelled";

interface Head {
    status: number;
    statusText: string;
    url: string;
    headers: [string, string][];
}

const NULL_BODY_STATUS = new Set([101, 103, 204, 205, 304]);

export async function httpFetch(input: string | URL | Request, init?: RequestInit): Promise<Response> {
    const signal = init?.signal ?? (input instanceof Request ? input.signal : null);
    if (signal?.aborted) throw REQUEST_CANCELLED;

    let method: string;
    let url: string;
    let headers: [string, string][];
    let body: string | null;
    try {
        const request = new Request(input, init);
        method = request.method;
        url = request.url;
        headers = [...request.headers.entries()];
        body = request.body === null ? null : encodeBase64(new Uint8Array(await request.arrayBuffer()));
    } catch (error) {
        throw errorText(error);
    }

    const rid = await call<number>("plugin:http|fetch", { method, url, headers, body });

    const state = { finished: false };
    let stream: ReadableStreamDefaultController<Uint8Array> | null = null;
    const finish = () => {
        state.finished = true;
        signal?.removeEventListener("abort", cancelNatively);
    };
    function cancelNatively() {
        void call("plugin:http|fetch_cancel", { rid }).catch(() => {});
        if (stream && !state.finished) stream.error(REQUEST_CANCELLED);
        finish();
    }

    if (signal?.aborted) {
        cancelNatively();
        throw REQUEST_CANCELLED;
    }
    signal?.addEventListener("abort", cancelNatively);

    let head: Head;
    try {
        head = await call<Head>("plugin:http|fetch_send", { rid });
    } catch (error) {
        finish();
        throw signal?.aborted ? REQUEST_CANCELLED : errorText(error);
    }
    if (signal?.aborted) throw REQUEST_CANCELLED; // aborted while the headers were on their way

    let responseBody: ReadableStream<Uint8Array> | null = null;
    if (NULL_BODY_STATUS.has(head.status)) {
        finish();
        release(rid);
    } else {
        responseBody = new ReadableStream<Uint8Array>(
            {
                start(controller) {
                    stream = controller;
                },
                async pull(controller) {
                    let piece: string | null;
                    try {
                        piece = await call<string | null>("plugin:http|fetch_read_body", { rid });
                    } catch (error) {
                        if (!state.finished) controller.error(signal?.aborted ? REQUEST_CANCELLED : errorText(error));
                        finish();
                        return;
                    }
                    if (state.finished) return; // aborted while this piece was on its way
                    if (piece === null) {
                        finish();
                        controller.close();
                    } else {
                        controller.enqueue(decodeBase64(piece));
                    }
                },
                cancel() {
                    if (state.finished) return;
                    finish();
                    release(rid);
                },
            },
            { highWaterMark: 0 },
        );
    }

    const response = new Response(responseBody, {
        status: head.status,
        statusText: head.statusText,
        headers: head.headers,
    });
    Object.defineProperty(response, "url", { value: head.url });
    // NB: tied to the body, not to the response: a reader keeps the body alive while the response object may
    // already be gone, and a release then would cut the stream off in the middle.
    if (responseBody) unread.register(responseBody, { rid, state });
    return response;
}

function release(rid: number): void {
    void call("plugin:http|fetch_cancel_body", { rid }).catch(() => {});
}

// NB: callers that only look at the status never read the body; the native side would keep the transfer
// until the page ends. A body collected unfinished releases it.
const unread = new FinalizationRegistry<{ rid: number; state: { finished: boolean } }>(({ rid, state }) => {
    if (!state.finished) release(rid);
});

function encodeBase64(bytes: Uint8Array): string {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
}

function decodeBase64(text: string): Uint8Array {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
}
