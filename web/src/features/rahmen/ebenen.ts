// Which layer of the overlay is in front: a mouse press in the chat bubble, the control row or on the figure,
// or a wheel turn over the navigation, marks it in the body's data attribute "raised"; the style sheet brings
// that layer to the front.
export type Ebene = "chat" | "dock" | "avatar" | "nav";

const BEI_DRUCK: readonly [string, Ebene][] = [
    [".chat-blase", "chat"],
    [".kontroll-reihe", "dock"],
    [".figur", "avatar"],
];

/** The layer a press on `ziel` raises, or null when it is in none of them. */
export function ebeneBeiDruck(ziel: { closest(selector: string): unknown } | null): Ebene | null {
    return BEI_DRUCK.find(([selektor]) => ziel?.closest(selektor))?.[1] ?? null;
}

/** Listens on the document; returns a function that stops listening. */
export function installiereEbenen(doc: Document = document): () => void {
    const markieren = (ebene: Ebene | null) => {
        if (ebene) doc.body.dataset.raised = ebene;
    };
    const druck = (e: Event) => markieren(ebeneBeiDruck(e.target instanceof Element ? e.target : null));
    const rad = (e: Event) => markieren(e.target instanceof Element && e.target.closest(".navigation") ? "nav" : null);
    doc.addEventListener("pointerdown", druck, true);
    doc.addEventListener("wheel", rad, { capture: true, passive: true });
    return () => {
        doc.removeEventListener("pointerdown", druck, true);
        doc.removeEventListener("wheel", rad, true);
    };
}
