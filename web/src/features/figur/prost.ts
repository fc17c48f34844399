// The daily toast: once a day, the first time the application starts, the figure raises its glass.
import { getSetting, setSetting } from "../daten/db";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { motion, motion3d } from "./bewegungen";

export interface ProstUmgebung {
    lesen: (key: string) => Promise<string | null>;
    schreiben: (key: string, value: string) => Promise<void>;
    jetzt: () => Date;
}

const standard: ProstUmgebung = { lesen: getSetting, schreiben: setSetting, jetzt: () => new Date() };

/** The local calendar date as YYYY-MM-DD. */
export function tagText(d: Date): string {
    const z = (n: number) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${z(d.getMonth() + 1)}-${z(d.getDate())}`;
}

/** Plays "wasserzauber" when the figure has it and it has not been played today; true when it plays. */
export async function taeglicherProst(store = useAppStore, u: ProstUmgebung = standard): Promise<boolean> {
    const figur = store.getState().companion;
    if (!motion(figur, "wasserzauber") && motion3d(figur, "wasserzauber") === null) return false;
    const heute = tagText(u.jetzt());
    if ((await u.lesen(EINSTELLUNG.letzterProst)) === heute) return false;
    await u.schreiben(EINSTELLUNG.letzterProst, heute);
    store.getState().setActionPose("wasserzauber");
    return true;
}
