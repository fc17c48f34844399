// Ticking "Lichteffekte ruhig" calms the page's own effects through the store's toggles; unticking only
// stores the choice and leaves the effects as the user set them.
import { lichtRuhigMerken } from "../../shared/ruhig";
import { useAppStore } from "../../store/appStore";

export function lichtRuhigSchalten(ruhig: boolean, store: typeof useAppStore = useAppStore): void {
    lichtRuhigMerken(ruhig);
    if (!ruhig) return;
    const s = store.getState();
    if (s.plasmaAn) s.togglePlasma();
    if (s.partikelAn) s.togglePartikel();
    if (s.wellenAn) s.toggleWellen();
}
