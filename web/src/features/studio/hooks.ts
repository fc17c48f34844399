// Small hooks the Studio screens share: the "studio-progress" event while a screen is shown, and the
// machine's memory asked once per screen.
import { useEffect, useRef, useState } from "react";
import { invoke, listenScoped } from "../../bridge";
import { nativerText } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";

export interface StudioFortschritt {
    stage: string;
    message: string;
    pct: number | null;
}

export const istEndstufe = (p: StudioFortschritt) => p.stage === "installed" || p.stage === "error";

/**
 * Calls the newest `handler` for every "studio-progress" event while the component is shown, its message in the
 * interface's language (a failure's cause in words).
 */
export function useStudioFortschritt(handler: (p: StudioFortschritt) => void): void {
    const aktuell = useRef(handler);
    aktuell.current = handler;
    useEffect(
        () =>
            listenScoped<StudioFortschritt>("studio-progress", (e) =>
                aktuell.current({ ...e.payload, message: nativerText(e.payload.message ?? "", useAppStore.getState().language) }),
            ),
        [],
    );
}

/** The memory in GB; 0 until known and when the question fails. */
export function useRam(): number {
    const [ram, setRam] = useState(0);
    useEffect(() => {
        let weg = false;
        invoke("system_ram_gb")
            .then((gb) => !weg && setRam(Number(gb) || 0))
            .catch(() => {});
        return () => {
            weg = true;
        };
    }, []);
    return ram;
}
