// Secure web links open in the user's browser; every other link keeps the webview's behaviour.
import { invoke } from "../../bridge";

interface Klick {
    defaultPrevented: boolean;
    button: number;
    target: EventTarget | null;
    preventDefault(): void;
}

/** The address of the nearest enclosing link, or null. */
function linkAdresse(target: EventTarget | null): string | null {
    const el = target as { closest?: (sel: string) => { getAttribute(n: string): string | null } | null } | null;
    return el?.closest?.("a[href]")?.getAttribute("href") ?? null;
}

export function linkKlick(e: Klick, oeffnen: (url: string) => Promise<unknown> = (url) => invoke("open_url", { url })): void {
    if (e.defaultPrevented || e.button !== 0) return;
    const url = linkAdresse(e.target);
    if (!url || !url.startsWith("https://")) return;
    e.preventDefault();
    oeffnen(url).catch((error: unknown) => console.error("Link ließ sich nicht öffnen:", error));
}

export function installLinkHandler(doc: Document = document): void {
    doc.addEventListener("click", (e) => linkKlick(e), true);
}
