// The update rows of the system group: look now, and the switch for the check shortly after start.
import { useEffect, useState } from "react";
import { EINSTELLUNG } from "../../shared/keys";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { getSetting, setSetting } from "../daten/db";
import { Schalter, Zeile } from "../einstellungen/Zeilen";
import { checkForUpdate } from "./aktualisierung";

export function UpdateZeilen() {
    const t = useTranslate();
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
            <Zeile titel={t("update.rows")}>
                <button
                    onClick={() => {
                        setPanel(null);
                        void checkForUpdate(false);
                    }}
                >
                    {t("ui.checkUpdates")}
                </button>
            </Zeile>
            <Schalter
                titel={t("ui.updatesAuto")}
                hinweis={t("ui.updatesAutoHint")}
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
