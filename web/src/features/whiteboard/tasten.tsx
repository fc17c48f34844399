// Keyboard keys in the board's texts: "{Cmd}", "{Umschalt}" … shown as key caps in the help, and spelt out in
// tooltips. On this system the modifier is Ctrl, written "Strg" in German.
import type { ReactNode } from "react";

const NAMEN: Record<string, { de: string; en: string }> = {
    Cmd: { de: "Strg", en: "Ctrl" },
    Umschalt: { de: "Umschalt", en: "Shift" },
    Esc: { de: "Esc", en: "Esc" },
    Entf: { de: "Entf", en: "Del" },
    Leertaste: { de: "Leertaste", en: "Space" },
    Enter: { de: "Enter", en: "Enter" },
};

export const tastenName = (name: string, language: string): string => {
    const n = NAMEN[name];
    return n ? (language === "de" ? n.de : n.en) : name;
};

/** A text with its keys spelt out, for tooltips. */
export const mitTasten = (text: string, language: string): string => text.replace(/\{([^{}]+)\}/g, (_m, name: string) => tastenName(name, language));

/** A text with its keys as key caps. */
export function TastenText({ text, language }: { text: string; language: string }) {
    const teile: ReactNode[] = [];
    let rest = 0;
    for (const m of text.matchAll(/\{([^{}]+)\}/g)) {
        const i = m.index ?? 0;
        if (i > rest) teile.push(text.slice(rest, i));
        teile.push(
            <kbd key={i} className="wb-taste">
                {tastenName(m[1] as string, language)}
            </kbd>,
        );
        rest = i + m[0].length;
    }
    if (rest < text.length) teile.push(text.slice(rest));
    return <>{teile}</>;
}

export const modifikator = (language: string): string => tastenName("Cmd", language);
