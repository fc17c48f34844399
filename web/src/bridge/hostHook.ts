// The browser host's hook for the end-to-end tests: a page that quonda_host serves (its address carries the
// page token, and there is no WebKit message handler) finds the bridge's `invoke` and `listen` on
// `window.__QUONDA_HOST__`. Pages in the product's webviews never get it.
import { listen } from "./events";
import { invoke } from "./invoke";

interface HookGlobals {
    location?: { search: string };
    webkit?: { messageHandlers?: { quonda?: unknown } };
    __QUONDA_HOST__?: { invoke: typeof invoke; listen: typeof listen };
}

export function installHostHook(page: HookGlobals = globalThis as HookGlobals): void {
    if (page.webkit?.messageHandlers?.quonda) return;
    if (!new URLSearchParams(page.location?.search ?? "").get("token")) return;
    page.__QUONDA_HOST__ = { invoke, listen };
}
