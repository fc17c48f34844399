import { describe, expect, it } from "vitest";
import { installHostHook } from "./hostHook";

describe("installHostHook", () => {
    it.each([
        { name: "a browser-host page gets the hook", page: { location: { search: "?token=abc" } }, hooked: true },
        { name: "a page without token does not", page: { location: { search: "" } }, hooked: false },
        {
            name: "a product page does not, even with a token",
            page: { location: { search: "?token=abc" }, webkit: { messageHandlers: { quonda: {} } } },
            hooked: false,
        },
    ])("$name", ({ page, hooked }) => {
        const globals: Record<string, unknown> = { ...page };
        installHostHook(globals);
        expect("__QUONDA_HOST__" in globals).toBe(hooked);
    });
});
