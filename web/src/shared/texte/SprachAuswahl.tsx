// One button per language with its share when that is below 90 %, and "System" for the browser language.
import { useAppStore } from "../../store/appStore";
import { anteil, browserSprache, SPRACHEN } from "./sprachen";
import { useTranslate } from "./useTranslate";

const FLAGGEN: Record<string, string> = {
    de: "🇩🇪",
    en: "🇬🇧",
    fr: "🇫🇷",
    es: "🇪🇸",
    it: "🇮🇹",
    pt: "🇵🇹",
    nl: "🇳🇱",
    ru: "🇷🇺",
    zh: "🇨🇳",
    ar: "🇸🇦",
};

/** `waehlen` stores the choice and rebuilds what depends on the language. */
export function SprachAuswahl({ waehlen }: { waehlen: (code: string) => void }) {
    const t = useTranslate();
    const aktiv = useAppStore((s) => s.language);
    return (
        <div className="sprach-auswahl" role="group" aria-label={t("ui.language")}>
            {SPRACHEN.map((s) => {
                const prozent = anteil(s.code);
                return (
                    <button
                        key={s.code}
                        className={s.code === aktiv ? "aktiv" : undefined}
                        aria-pressed={s.code === aktiv}
                        aria-label={s.name}
                        title={s.name}
                        onClick={() => waehlen(s.code)}
                    >
                        <span aria-hidden="true">{FLAGGEN[s.code]}</span> <bdi>{s.name}</bdi>
                        {prozent < 90 && <small> {prozent} %</small>}
                    </button>
                );
            })}
            <button title={t("ui.useSystemLang")} onClick={() => waehlen(browserSprache())}>
                System
            </button>
        </div>
    );
}
