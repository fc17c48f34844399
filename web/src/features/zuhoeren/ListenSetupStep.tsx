// The listening setup step: "✓" when the recognition model is there, else the button that downloads it; the
// download stays open while "listen-progress" reports, and its messages are shown as they come.
import "../stimme/stimme.css";
import { useCallback, useEffect, useState } from "react";
import { errorText, invoke, listenScoped } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";

interface Fortschritt {
    stage: string;
    message: string;
    pct?: number;
}

export function ListenSetupStep({ schritt }: { schritt?: number }) {
    const t = useTranslate();
    const [bereit, setBereit] = useState<boolean | null>(null);
    const [meldung, setMeldung] = useState("");
    const [belegt, setBelegt] = useState(false);

    const fragen = useCallback(() => {
        invoke("whisper_status", {}).then(setBereit, (fehler: unknown) => console.warn("Zuhören-Status fehlgeschlagen:", fehler));
    }, []);

    useEffect(() => {
        fragen();
        return listenScoped<Fortschritt>("listen-progress", ({ payload }) => {
            setMeldung(payload.message);
            if (payload.stage === "installed" || payload.stage === "error") {
                setBelegt(false);
                fragen();
            }
        });
    }, [fragen]);

    const laden = () => {
        setBelegt(true);
        setMeldung("");
        invoke("whisper_download_model", {}).catch((fehler: unknown) => {
            setMeldung(errorText(fehler));
            setBelegt(false);
        });
    };

    return (
        <section className="stimm-schritt zuhoer-schritt">
            <h4>
                {schritt !== undefined && `${schritt} · `}
                {t("listen.title")}
            </h4>
            {bereit ? (
                <p className="stimm-bereit">
                    <span aria-hidden="true">✓</span> {t("listen.ready")}
                </p>
            ) : (
                <button disabled={belegt} onClick={laden}>
                    {t("listen.load")}
                </button>
            )}
            {meldung && <p className="stimm-meldung">{meldung}</p>}
        </section>
    );
}
