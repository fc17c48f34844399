// `t(key, vars)` in the store's language; components re-render when the language changes.
import { useCallback } from "react";
import { useAppStore } from "../../store/appStore";
import { translate } from "./sprachen";

export type T = (key: string, vars?: Record<string, string | number>) => string;

export function useTranslate(): T {
    const language = useAppStore((s) => s.language);
    return useCallback((key, vars) => translate(language, key, vars), [language]);
}

/** Outside components: the store's current language. */
export const t: T = (key, vars) => translate(useAppStore.getState().language, key, vars);
