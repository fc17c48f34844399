// The browser host's hook for the end-to-end tests: a page that quonda_host serves (its address carries the
// page token, and there is no WebKit message handler) finds the bridge's `invoke` and `listen` on
// `window.__QUONDA_HOST__`. Pages in the product's webviews never get it.
import { klangQuelle, type Klang, type MikrofonKlang } from "../shared/klangQuelle";
import { listen } from "./events";
import { invoke } from "./invoke";

interface HookGlobals {
    location?: { search: string };
    webkit?: { messageHandlers?: { quonda?: unknown } };
    __QUONDA_HOST__?: { invoke: typeof invoke; listen: typeof listen; stimme: () => Klang | null; mikrofon: () => MikrofonKlang | null };
}

export function installHostHook(page: HookGlobals = globalThis as HookGlobals): void {
    if (page.webkit?.messageHandlers?.quonda) return;
    if (!new URLSearchParams(page.location?.search ?? "").get("token")) return;
    // `stimme` and `mikrofon`: the playing voice's and the microphone's level and pitch, as the speech sphere
    // reads them.
    page.__QUONDA_HOST__ = { invoke, listen, stimme: () => klangQuelle.stimme(), mikrofon: () => klangQuelle.mikrofon() };
}
