// The speech output's setup step: install the engine, load the default German voice, or "✓" when ready.
// The commands answer at once and report through "voice-progress"; its messages are shown as they come.
import "./stimme.css";
import { useCallback, useEffect, useState } from "react";
import { errorText, invoke, listenScoped } from "../../bridge";
import type { VoiceStatus } from "../../bridge/commands";
import { useTranslate } from "../../shared/texte/useTranslate";

interface Fortschritt {
    message: string;
    stage: string;
}

export function VoiceSetupStep({ schritt }: { schritt?: number }) {
    const t = useTranslate();
    const [status, setStatus] = useState<VoiceStatus | null>(null);
    const [meldung, setMeldung] = useState("");
    const [belegt, setBelegt] = useState(false);

    const fragen = useCallback(() => {
        invoke("voice_status", {}).then(setStatus, (fehler: unknown) => console.warn("Sprach-Status fehlgeschlagen:", fehler));
    }, []);

    useEffect(() => {
        fragen();
        return listenScoped<Fortschritt>("voice-progress", ({ payload }) => {
            setMeldung(payload.message);
            if (payload.stage === "installed" || payload.stage === "error") {
                setBelegt(false);
                fragen();
            }
        });
    }, [fragen]);

    const starten = (befehl: "voice_install" | "voice_download") => {
        setBelegt(true);
        setMeldung("");
        invoke(befehl, {}).catch((fehler: unknown) => {
            setMeldung(errorText(fehler));
            setBelegt(false);
        });
    };

    return (
        <section className="stimm-schritt">
            <h4>
                {schritt !== undefined && `${schritt} · `}
                {t("voice.title")}
            </h4>
            {!status?.installed ? (
                <button disabled={belegt} onClick={() => starten("voice_install")}>
                    {t("voice.install")}
                </button>
            ) : status.voiceReady ? (
                <p className="stimm-bereit">
                    <span aria-hidden="true">✓</span> {t("voice.ready")}
                </p>
            ) : (
                <button disabled={belegt} onClick={() => starten("voice_download")}>
                    {t("voice.loadVoice")}
                </button>
            )}
            {meldung && (
                <p className="stimm-meldung">
                    {meldung}
                </p>
            )}
        </section>
    );
}
