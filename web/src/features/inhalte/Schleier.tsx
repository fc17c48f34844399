// The veil under the content model's dialogs: a click on it or Escape cancels.
import { useEffect, type ReactNode } from "react";

export function Schleier({ titel, onAbbrechen, children }: { titel: string; onAbbrechen: () => void; children: ReactNode }) {
    useEffect(() => {
        const taste = (e: KeyboardEvent) => {
            if (e.key === "Escape") onAbbrechen();
        };
        window.addEventListener("keydown", taste);
        return () => window.removeEventListener("keydown", taste);
    }, [onAbbrechen]);
    return (
        <div className="inhalt-schleier" data-fangen="" onClick={(e) => e.target === e.currentTarget && onAbbrechen()}>
            <div className="inhalt-dialog" role="dialog" aria-modal="true" aria-label={titel}>
                <h3>{titel}</h3>
                {children}
            </div>
        </div>
    );
}
