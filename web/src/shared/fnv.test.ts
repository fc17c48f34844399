import { expect, it } from "vitest";
import { fnv1a } from "./fnv";

it.each([
    { name: "empty text is the offset basis", text: "", h: 0x811c9dc5 },
    { name: "a", text: "a", h: 0xe40c292c },
    { name: "foobar", text: "foobar", h: 0xbf9cf968 },
    // Code points, not UTF-16 units or bytes: the emoji is one step.
    { name: "astral code point", text: "😀", h: Math.imul(0x811c9dc5 ^ 0x1f600, 0x01000193) >>> 0 },
])("fnv1a $name", ({ text, h }) => expect(fnv1a(text)).toBe(h));
