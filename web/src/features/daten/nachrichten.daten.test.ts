// Messages against a real database with the application's schema (testDatenbank.ts): what a message carries
// besides its text comes back after it was saved, as a reload reads it.
import { beforeAll, describe, expect, it } from "vitest";
import type { ChatMessage } from "../../store/types";
import { createConversation, loadMessages, saveMessage } from "./db";
import { testDatenbank } from "./testDatenbank";

describe("message data", () => {
    let gespraech: string;

    beforeAll(async () => {
        await testDatenbank();
        gespraech = await createConversation("Bilder");
    });

    it.each([
        { name: "a kept screen look's picture", m: { content: "📌 Behalten.", imagePath: "/daten/screenshots/blick.png" } },
        { name: "a painted picture with its player media", m: { content: "Fertig", imagePath: "/daten/images/a/img_1.png", videoPath: "/v.mp4", videoTitle: "Film" } },
        { name: "a text without a picture", m: { content: "Nur Text" } },
    ])("keeps $name over a reload", async ({ m }) => {
        const id = crypto.randomUUID();
        const nachricht: ChatMessage = { id, role: "assistant", createdAt: new Date().toISOString(), speaker: "quonda", ...m };
        await saveMessage(gespraech, nachricht);
        const geladen = (await loadMessages(gespraech, 50)).find((x) => x.id === id);
        expect(geladen).toMatchObject({ ...m, imagePath: m.imagePath ?? null });
    });
});
