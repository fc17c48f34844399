// The island map's own dialogs, for cases that open the map for something else.

/**
 * Answers "Später" to the team invitation the map opens by itself once per page life, after its figures are
 * ready; returns at once when the invitation is not to come any more.
 */
export async function teamEinladungSpaeter(page, ms = 90_000) {
    const leinwand = page.locator(".ik-leinwand");
    const zustand = () => leinwand.evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));
    const ende = Date.now() + ms;
    for (;;) {
        const z = await zustand();
        if (z?.einladung) break;
        if (z && !z.einladungFaellig) return;
        if (Date.now() > ende) throw new Error("the team invitation never opened");
        await new Promise((r) => setTimeout(r, 80));
    }
    await page.getByRole("dialog", { name: "Team-Einladung" }).getByRole("button", { name: "Später" }).click();
    while ((await zustand())?.einladung) {
        if (Date.now() > ende) throw new Error("the team invitation stayed open");
        await new Promise((r) => setTimeout(r, 80));
    }
}
