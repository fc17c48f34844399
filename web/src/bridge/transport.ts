// Finds the transport of this page: the WebKit message handler in the product, the token of the browser host
// in its pages, the mock under Vitest; elsewhere (a page opened without either) every call fails.
import { browserHostTransport } from "./browserHost";
import { MockHub } from "./mock";
import { labelFromPath, type Transport } from "./protocol";
import { webkitTransport, type MessageHandler } from "./webkit";

interface PageGlobals {
    location?: { pathname: string; search: string };
    webkit?: { messageHandlers?: { quonda?: MessageHandler } };
}

export function detectTransport(): Transport {
    const page = globalThis as PageGlobals;
    const label = labelFromPath(page.location?.pathname ?? "/");
    const handler = page.webkit?.messageHandlers?.quonda;
    if (handler) return webkitTransport(handler, label);
    const token = new URLSearchParams(page.location?.search ?? "").get("token");
    if (token) return browserHostTransport({ token, label });
    if (import.meta.env.MODE === "test") return new MockHub().connect(label);
    return detachedTransport(label);
}

function detachedTransport(label: string): Transport {
    return {
        label,
        send: (request) => Promise.reject(`no native side for this page: ${request.cmd}`),
        connect: () => {},
        fileSrc: (path) => `asset://localhost/${encodeURIComponent(path)}`,
    };
}
