// Events: listening in this page, and sending to every window or to one.
import { call, currentBridge, type EventCallback, type ListenTarget, type UnlistenFn } from "./core";

/** Registers `handler`; the returned function (which arrives asynchronously) removes it again. */
export function listen<T>(event: string, handler: EventCallback<T>, target?: ListenTarget): Promise<UnlistenFn> {
    return currentBridge().listen(event, handler, target);
}

/** Like `listen`, for the first event only. */
export function once<T>(event: string, handler: EventCallback<T>, target?: ListenTarget): Promise<UnlistenFn> {
    let unlisten: UnlistenFn | null = null;
    let done = false;
    const registration = listen<T>(
        event,
        (e) => {
            if (done) return;
            done = true;
            unlisten?.();
            handler(e);
        },
        target,
    );
    return registration.then((fn) => {
        unlisten = fn;
        if (done) fn();
        return fn;
    });
}

/**
 * Listens until the returned function is called, which may happen before the registration has finished: the
 * removal then runs as soon as it arrives, and no event reaches `handler` in between. Made for effects:
 * `useEffect(() => listenScoped("studio-progress", onProgress), [])`.
 */
export function listenScoped<T>(event: string, handler: EventCallback<T>, target?: ListenTarget): () => void {
    let stopped = false;
    let unlisten: UnlistenFn | null = null;
    void listen<T>(event, (e) => (stopped ? undefined : handler(e)), target).then((fn) => {
        if (stopped) fn();
        else unlisten = fn;
    });
    return () => {
        stopped = true;
        unlisten?.();
    };
}

/** Sends `event` to every window, this one included. */
export async function emit(event: string, payload?: unknown): Promise<void> {
    await call("plugin:event|emit", { event, payload: payload ?? null });
}

/** Sends `event` to the window `target` only. */
export async function emitTo(target: string, event: string, payload?: unknown): Promise<void> {
    await call("plugin:event|emit_to", { target, event, payload: payload ?? null });
}
