// The voice picker: the figure's voice choices as chips, each with a sample button, the chosen one marked.
// It stands in the onboarding's figure step and, with all choices, in the figure panel.
import "./stimme.css";
import { useState } from "react";
import { useTranslate, type T } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { speakWithVoice } from "./sprechen";
import { angeboteneStimmen, markierteStimme, stimmeWaehlen, type StimmWahl } from "./stimmen";

export function stimmLabel(t: T, wahl: StimmWahl): string {
    const text = t(wahl.text, { name: t("voice.personaSprecher") });
    return wahl.kurz ? `${wahl.kurz} — ${text}` : text;
}

/** Plays the element until it ends, fails or is paused. */
function abspielen(audio: HTMLAudioElement): Promise<void> {
    return new Promise((resolve) => {
        for (const art of ["ended", "error", "pause"]) audio.addEventListener(art, () => resolve(), { once: true });
        audio.play().catch(() => resolve());
    });
}

export function VoicePicker({ figur, name, alle = false }: { figur: string; name: string; alle?: boolean }) {
    const t = useTranslate();
    const eintraege = angeboteneStimmen(figur, alle);
    const [markiert, setMarkiert] = useState(() => markierteStimme(figur, eintraege));
    const [probe, setProbe] = useState<string | null>(null);

    const waehlen = (id: string) => {
        stimmeWaehlen(figur, id);
        setMarkiert(markierteStimme(figur, eintraege));
    };
    const hoerprobe = async (wahl: StimmWahl) => {
        setProbe(wahl.id);
        try {
            await abspielen(await speakWithVoice(`Hallo, ich bin ${name}. Schön, dass Du da bist.`, wahl.stimme));
        } catch (fehler) {
            console.warn("Hörprobe fehlgeschlagen:", fehler);
        } finally {
            setProbe(null);
        }
    };

    return (
        <div className="stimm-wahl">
            <p className="stimm-satz">
                {figur === "quonda" ? t("voice.pickerPersona", { name: t("voice.personaSprecher") }) : t("voice.pickerFigur", { name })}
            </p>
            <ul>
                {eintraege.map((wahl) => {
                    const label = stimmLabel(t, wahl);
                    return (
                        <li key={wahl.id} className={markiert === wahl.id ? "gewaehlt" : undefined}>
                            <button className="stimm-chip" aria-pressed={markiert === wahl.id} onClick={() => waehlen(wahl.id)}>
                                {label}
                            </button>
                            <button
                                className="stimm-probe"
                                aria-label={t("voice.probeTitel", { label })}
                                title={t("voice.probeTitel", { label })}
                                disabled={probe !== null}
                                onClick={() => void hoerprobe(wahl)}
                            >
                                {probe === wahl.id ? "…" : t("voice.probe")}
                            </button>
                        </li>
                    );
                })}
            </ul>
        </div>
    );
}

/** The voice step of the figure panel: all choices, then the way to the speech output's setup. */
export function FigurStimme({ figur, name }: { figur: string; name: string }) {
    const t = useTranslate();
    return (
        <>
            <VoicePicker figur={figur} name={name} alle />
            <p className="stimm-hinweis">
                {t("voice.braucht")}{" "}
                <button onClick={() => useAppStore.getState().setPanel({ kind: "settings", gruppe: 1 })}>{t("voice.zurEinrichtung")}</button>
            </p>
        </>
    );
}
