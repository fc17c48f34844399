// Repeating the onboarding on the user's wish: islands and chats stay.
import { dialog } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { t } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { onboardingMerken, setSetting } from "../daten/db";
import { toOnboardingGeometry } from "../fenster/fenster";

export async function startOnboarding(store: typeof useAppStore = useAppStore): Promise<void> {
    try {
        const ja = await dialog.confirm(t("msg.resetWarn"), { title: t("msg.resetTitle"), kind: "warning" });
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
