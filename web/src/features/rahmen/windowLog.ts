// Window, page and store changes in the developer log.
import { getCurrentWindow } from "../../bridge";
import { protokoll } from "../../shared/protokoll/protokoll";
import { useAppStore } from "../../store/appStore";

export function installWindowLog(store: typeof useAppStore = useAppStore): void {
    const zaehler = (text: (n: number) => string) => {
        let n = 0;
        let timer: ReturnType<typeof setTimeout> | null = null;
        return () => {
            n++;
            if (timer) clearTimeout(timer);
            timer = setTimeout(() => {
                protokoll("system", text(n));
                n = 0;
            }, 150);
        };
    };
    const groesse = zaehler((n) => `Fenster: Größe geändert (${n}×)`);
    const bewegt = zaehler((n) => `Fenster: verschoben (${n}×)`);
    window.addEventListener("focus", () => protokoll("system", "Fenster: Fokus da"));
    window.addEventListener("blur", () => protokoll("system", "Fenster: Fokus weg"));
    window.addEventListener("resize", groesse);
    document.addEventListener("visibilitychange", () =>
        protokoll("system", `Seite: ${document.visibilityState === "visible" ? "sichtbar" : "unsichtbar"}`),
    );
    getCurrentWindow()
        .onMoved(() => bewegt())
        .catch(() => {});
    store.subscribe((s, v) => {
        if (s.mode !== v.mode) protokoll("system", `Modus: ${v.mode} → ${s.mode}`);
        if (s.view !== v.view) protokoll("system", `Ansicht: ${v.view} → ${s.view}`);
    });
}
