// Switching between the overlay and the full-screen world view. The window geometry follows once the
// overlay's window behaviour is in place.
import { useAppStore } from "../../store/appStore";

export function weltUmschalten(zurWelt: boolean, store: typeof useAppStore = useAppStore): void {
    const s = store.getState();
    s.setPanel(null);
    s.setLiftY(0);
    if (zurWelt) s.setView("board");
    else {
        s.setView("dancer");
        s.setMode("idle");
    }
}
