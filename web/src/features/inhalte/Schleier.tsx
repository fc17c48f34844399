// The veil under the content model's dialogs: a click on it or Escape cancels. It is put on the page's body, so
// that it lies above everything whichever panel opened it.
import { useEffect, type ReactNode } from "react";
import { createPortal } from "react-dom";

export function Schleier({ titel, onAbbrechen, children }: { titel: string; onAbbrechen: () => void; children: ReactNode }) {
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (e.key === "Escape") onAbbrechen();
        };
        window.addEventListener("keydown", taste);
        return () => window.removeEventListener("keydown", taste);
    }, [onAbbrechen]);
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
