// The update rows of the system group: look now, and the switch for the check shortly after start.
import { useEffect, useState } from "react";
import { EINSTELLUNG } from "../../shared/keys";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import { Schalter, Zeile } from "../einstellungen/Zeilen";
import { checkForUpdate } from "./aktualisierung";

export function UpdateZeilen() {
    const setPanel = useAppStore((s) => s.setPanel);
    const [an, setAn] = useState(true);
    useEffect(() => {
        let weg = false;
        void getSetting(EINSTELLUNG.updatesAutomatisch)
            .then((v) => !weg && setAn(v !== "0"))
            .catch(() => {});
        return () => {
            weg = true;
        };
    }, []);
    return (
        <>
            <Zeile titel="Aktualisierungen">
                <button
                    onClick={() => {
                        setPanel(null);
                        void checkForUpdate(false);
                    }}
                >
                    Nach Aktualisierungen suchen
                </button>
            </Zeile>
            <Schalter
                titel="Automatisch nach Aktualisierungen suchen"
                hinweis="Kurz nach dem Start fragt Quonda.ai den Update-Server, ob es eine neuere Fassung gibt. Dabei erreicht den Server nur die IP-Adresse deines Computers, keine Inhalte. Ist der Schalter aus, schaue ich nur nach, wenn du auf „Nach Aktualisierungen suchen“ klickst."
                an={an}
                setzen={(neu) => {
                    setAn(neu);
                    setSetting(EINSTELLUNG.updatesAutomatisch, neu ? "1" : "0").catch((e: unknown) =>
                        console.error("Einstellung konnte nicht gespeichert werden:", e),
                    );
                }}
            />
        </>
    );
}
