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

/** The map's state as its canvas publishes it (`data-zustand`), or null before the engine reports. */
export const kartenZustand = (page) => page.locator(".ik-leinwand").evaluate((c) => JSON.parse(c.dataset.zustand ?? "null"));

/**
 * Waits until the map reports its camera at rest (and its islands' points with it); answers that state. The
 * map writes its state when the camera comes to rest or sets off, so this waits for a change, not a picture.
 */
export async function karteInRuhe(page, ms = 60_000) {
    await page.locator(".ik-leinwand").evaluate(
        (c, frist) =>
            new Promise((fertig, fehler) => {
                const ruht = () => JSON.parse(c.dataset.zustand ?? "null")?.ruht === true;
                const warten = () => {
                    if (ruht()) return fertig();
                    const beobachter = new MutationObserver(() => ruht() && (beobachter.disconnect(), clearTimeout(uhr), fertig()));
                    const uhr = setTimeout(() => (beobachter.disconnect(), fehler(new Error(`the map's camera did not come to rest within ${frist} ms: ${c.dataset.zustand}`))), frist);
                    beobachter.observe(c, { attributes: true, attributeFilter: ["data-zustand"] });
                };
                // Two frames first, so that a move the case just started has been seen by the engine.
                requestAnimationFrame(() => requestAnimationFrame(warten));
            }),
        ms,
    );
    return kartenZustand(page);
}

/**
 * The point of the island `label` (CSS pixels of the canvas) that the map publishes at rest, once it is on the
 * screen and a click there reaches it; waits for the camera to rest first.
 */
export async function inselPunkt(page, label, ms = 60_000) {
    const z = await karteInRuhe(page, ms);
    const p = z.punkte?.find((q) => q.label === label);
    if (!p?.sichtbar) throw new Error(`island ${label} is not clickable at rest: ${JSON.stringify(p ?? z.punkte?.map((q) => q.label))}`);
    return [p.x, p.y];
}

/** Clicks the island `label` at its published point; answers the point. */
export async function inselAnklicken(page, label, ms) {
    const punkt = await inselPunkt(page, label, ms);
    const box = await page.locator(".ik-leinwand").boundingBox();
    await page.mouse.click(box.x + punkt[0], box.y + punkt[1]);
    return punkt;
}
