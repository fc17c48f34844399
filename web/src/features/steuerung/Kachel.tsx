// One tile of the control row: an icon disc, a word and, for a tile with a panel, an arrow that turns while
// it is open; the info bubble above it and the tile's content after it.
import { useEffect, useRef, type ReactNode, type RefObject } from "react";
import { Icon } from "../../shared/icons/Icon";

export interface KachelProps {
    icon: string;
    titel: string;
    beschreibung: string;
    ton?: "blau" | "gold";
    umschalter?: boolean;
    aktiv?: boolean;
    onClick: () => void;
    kinder?: ReactNode;
    /** Marks the tile for tests and for features that look for it. */
    name?: string;
}

export function Kachel({ icon, titel, beschreibung, ton = "blau", umschalter = false, aktiv = false, onClick, kinder, name }: KachelProps) {
    const zustand = umschalter ? { "aria-pressed": aktiv } : { "aria-expanded": aktiv };
    return (
        <>
            <button className={`kachel ton-${ton}${aktiv ? " aktiv" : ""}`} title={beschreibung} data-kachel={name} onClick={onClick} {...zustand}>
                <span className="kachel-scheibe">
                    <Icon name={icon} size={17} />
                </span>
                <span className="kachel-wort">{titel}</span>
                {!umschalter && (
                    <span className="kachel-pfeil">
                        <Icon name="aufklappen" size={12} />
                    </span>
                )}
            </button>
            <span className="kachel-info" role="tooltip">
                {beschreibung}
            </span>
            {kinder}
        </>
    );
}

/** Closes an open panel on a mouse press outside `ref` (the tile and its panel). */
export function useAussenDruck(ref: RefObject<HTMLElement>, offen: boolean, zu: () => void): void {
    const zuRef = useRef(zu);
    zuRef.current = zu;
    useEffect(() => {
        if (!offen) return;
        const druck = (e: MouseEvent) => {
            if (!ref.current?.contains(e.target as Node)) zuRef.current();
        };
        window.addEventListener("mousedown", druck, true);
        return () => window.removeEventListener("mousedown", druck, true);
    }, [offen, ref]);
}
