// A small modal that asks for the child profile's PIN with a masked field; cancelling answers the empty text.
import { useEffect, useRef, useState } from "react";

export function PinDialog({ frage, fertig }: { frage: string; fertig: (pin: string) => void }) {
    const [pin, setPin] = useState("");
    const feld = useRef<HTMLInputElement>(null);
    useEffect(() => feld.current?.focus(), []);
    return (
        <div className="web-frage-grund" data-fangen="" onKeyDown={(e) => e.key === "Escape" && (e.stopPropagation(), fertig(""))}>
            <form
                className="web-frage web-pin"
                role="dialog"
                aria-modal="true"
                aria-label="PIN"
                onSubmit={(e) => {
                    e.preventDefault();
                    fertig(pin);
                }}
            >
                <label>
                    <span>{frage}</span>
                    <input ref={feld} type="password" inputMode="numeric" autoComplete="off" maxLength={16} value={pin} onChange={(e) => setPin(e.target.value)} />
                </label>
                <div className="web-knoepfe">
                    <button type="button" onClick={() => fertig("")}>
                        Abbrechen
                    </button>
                    <button type="submit" className="haupt">
                        OK
                    </button>
                </div>
            </form>
        </div>
    );
}
