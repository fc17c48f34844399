// Switching between the overlay and the full-screen world view, with the window's geometry for each.
import { useAppStore } from "../../store/appStore";
import { toBoardGeometry, toDancerGeometry } from "../fenster/fenster";

export async function weltUmschalten(zurWelt: boolean, store: typeof useAppStore = useAppStore): Promise<void> {
    const s = store.getState();
    s.setPanel(null);
    s.setLiftY(0);
    if (zurWelt) {
        await toBoardGeometry();
        store.getState().setView("board");
    } else {
        store.getState().setView("dancer");
        await toDancerGeometry();
        store.getState().setMode("idle");
    }
}
