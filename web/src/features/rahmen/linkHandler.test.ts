import { describe, expect, it, vi } from "vitest";
import { linkKlick } from "./linkHandler";

const ziel = (href: string | null) => ({ closest: () => (href === null ? null : { getAttribute: () => href }) });

describe("link clicks", () => {
    it.each([
        { what: "a secure web link opens the browser", href: "https://example.org/a", button: 0, vorher: false, geoeffnet: true },
        { what: "plain http stays in the webview", href: "http://example.org", button: 0, vorher: false, geoeffnet: false },
        { what: "a relative address stays", href: "/hilfe", button: 0, vorher: false, geoeffnet: false },
        { what: "another scheme stays", href: "mailto:a@b.c", button: 0, vorher: false, geoeffnet: false },
        { what: "a middle click is ignored", href: "https://example.org", button: 1, vorher: false, geoeffnet: false },
        { what: "an already handled click is ignored", href: "https://example.org", button: 0, vorher: true, geoeffnet: false },
        { what: "no enclosing link", href: null, button: 0, vorher: false, geoeffnet: false },
    ])("$what", ({ href, button, vorher, geoeffnet }) => {
        const oeffnen = vi.fn(() => Promise.resolve(null));
        const preventDefault = vi.fn();
        linkKlick({ defaultPrevented: vorher, button, target: ziel(href) as unknown as EventTarget, preventDefault }, oeffnen);
        expect(oeffnen.mock.calls.length > 0).toBe(geoeffnet);
        expect(preventDefault.mock.calls.length > 0).toBe(geoeffnet);
    });
});
