// The veil under the content model's dialogs: a click on it or Escape cancels. It is put on the page's body, so
// that it lies above everything whichever panel opened it.
import { useEffect, useRef, type ReactNode } from "react";
import { createPortal } from "react-dom";

export function Schleier({ titel, onAbbrechen, children }: { titel: string; onAbbrechen: () => void; children: ReactNode }) {
    const abbrechen = useRef(onAbbrechen);
    abbrechen.current = onAbbrechen;
    // NB: one listener for the veil's whole life, taking Escape in the capture phase. Listening in the bubble
    // phase with each render's callback lost the key: the page's own keys (the board clearing the selection
    // the dialog was asked for from) re-rendered the opener during the same dispatch, and the listener then
    // put in place is not called for the key already under way. A modal also keeps the key from the page.
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape") return;
            e.stopPropagation();
            abbrechen.current();
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, []);
    return createPortal(
        <div className="inhalt-schleier" data-fangen="" onClick={(e) => e.target === e.currentTarget && onAbbrechen()}>
            <div className="inhalt-dialog" role="dialog" aria-modal="true" aria-label={titel}>
                <h3>{titel}</h3>
                {children}
            </div>
        </div>,
        document.body,
    );
}
