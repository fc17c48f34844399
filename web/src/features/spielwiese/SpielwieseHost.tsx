// The Spielwiese while it is open: its overlay and every game come with the first opening.
import { aufAbruf, Nachgeladen } from "../../shared/aufAbruf";
import { useAppStore } from "../../store/appStore";

const SpielwieseOverlay = aufAbruf(() => import("./SpielwieseOverlay"), "SpielwieseOverlay");

export function SpielwieseHost() {
    const offen = useAppStore((s) => s.spieleOffen);
    const start = useAppStore((s) => s.spieleStart);
    if (!offen) return null;
    return (
        <Nachgeladen>
            <SpielwieseOverlay key={start ?? ""} start={start} />
        </Nachgeladen>
    );
}
