// The figure's busy pose while pictures, sounds and videos are made: a nesting counter of running
// generations that remembers the pose from before and gives it back when the last one ends.
import { useAppStore } from "../../store/appStore";

/** What a generation makes; decides the pose shown while it runs. */
export type Erzeugungsart = "bild" | "video" | "ton";

/** The four poses shown while something is made. */
export const BESCHAEFTIGT_POSEN: readonly string[] = ["zeichnet", "video", "singt-mikrofon1", "singt-mikrofon2"];

const TON_POSEN = ["singt-mikrofon1", "singt-mikrofon2"] as const;

/** The sound poses alternate at this pace. */
export const TON_WECHSEL_MS = 3000;

export interface PosenStore {
    getState(): { actionPose: string | null; setActionPose: (pose: string | null) => void };
}

export class BeschaeftigtZaehler {
    private zaehler = 0;
    private gemerkt: string | null = null;
    private wechsel: ReturnType<typeof setInterval> | null = null;

    constructor(
        private readonly store: PosenStore = useAppStore,
        private readonly wechselMs = TON_WECHSEL_MS,
    ) {}

    /** Running generations. */
    get laufend(): number {
        return this.zaehler;
    }

    /** Shows the busy pose for `art`; the returned function ends this generation (a second call does nothing). */
    beginnen(art: Erzeugungsart): () => void {
        const st = this.store.getState();
        if (this.zaehler === 0) this.gemerkt = st.actionPose;
        this.zaehler += 1;
        if (art === "ton") {
            st.setActionPose(TON_POSEN[0]);
            this.wechselStarten();
        } else {
            st.setActionPose(art === "bild" ? "zeichnet" : "video");
        }
        let beendet = false;
        return () => {
            if (beendet) return;
            beendet = true;
            this.enden();
        };
    }

    private wechselStarten(): void {
        if (this.wechsel !== null) return;
        this.wechsel = setInterval(() => {
            const st = this.store.getState();
            // Only a sound pose alternates: a later picture or video keeps its own pose.
            if (st.actionPose === TON_POSEN[0]) st.setActionPose(TON_POSEN[1]);
            else if (st.actionPose === TON_POSEN[1]) st.setActionPose(TON_POSEN[0]);
        }, this.wechselMs);
    }

    private enden(): void {
        if (this.zaehler === 0) return;
        this.zaehler -= 1;
        if (this.zaehler > 0) return;
        if (this.wechsel !== null) clearInterval(this.wechsel);
        this.wechsel = null;
        const vorher = this.gemerkt;
        this.gemerkt = null;
        this.store.getState().setActionPose(vorher && BESCHAEFTIGT_POSEN.includes(vorher) ? null : vorher);
    }
}

/** The application's one counter. */
export const beschaeftigt = new BeschaeftigtZaehler();

/** Shows the busy pose for `art` on the application's figure; call the result when the generation ends. */
export function beschaeftigtBeginnen(art: Erzeugungsart): () => void {
    return beschaeftigt.beginnen(art);
}
