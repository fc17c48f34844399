// Repeating the onboarding on the user's wish: islands and chats stay.
import { dialog } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { translate } from "../../shared/texte/sprachen";
import { useAppStore } from "../../store/appStore";
import { onboardingMerken, setSetting } from "../daten/db";
import { toOnboardingGeometry } from "../fenster/fenster";

export async function startOnboarding(store: typeof useAppStore = useAppStore): Promise<void> {
    try {
        const sprache = store.getState().language;
        const ja = await dialog.confirm(translate(sprache, "msg.resetWarn"), { title: translate(sprache, "msg.resetTitle"), kind: "warning" });
        if (!ja) return;
        onboardingMerken(false);
        await setSetting(EINSTELLUNG.onboardingDone, "0");
        const s = store.getState();
        s.setPanel(null);
        s.setOrbitPath([]);
        await toOnboardingGeometry();
        store.getState().setView("onboarding");
    } catch (error) {
        console.error("Neustart fehlgeschlagen:", error);
    }
}
