// The terms consent: shown before the application is used and again whenever the terms change. Refusing the
// first time stores nothing and offers to end the application.
import { useEffect, useMemo, useRef, useState } from "react";
import { process } from "../../bridge";
import { EINSTELLUNG } from "../../shared/keys";
import { Icon } from "../../shared/icons/Icon";
import { herkunft } from "../chat/herkunft";
import { getSetting, setSetting } from "../daten/db";
import { ablehnen, amEnde, bedingungenFuellen, gezeigterTeil, termsVersion, zustimmen, zustimmungLesen, zustimmungsLage, type ZustimmungsLage } from "./bedingungen";
import { MarkdownText } from "./MarkdownText";
import { NUTZUNGSBEDINGUNGEN } from "./nutzungsbedingungen";
import "./rechtliches.css";

export const AKTUELLE_VERSION = termsVersion(NUTZUNGSBEDINGUNGEN);

/** `zugestimmt` is called once the current terms stand agreed to (at once when they already are). */
export function Zustimmung({ zugestimmt }: { zugestimmt?: () => void } = {}) {
    const [lage, setLage] = useState<ZustimmungsLage | null>(null);
    const [schade, setSchade] = useState(false);
    const [gelesen, setGelesen] = useState(false);
    const [fehler, setFehler] = useState<string | null>(null);
    const box = useRef<HTMLDivElement>(null);
    const text = useMemo(() => gezeigterTeil(bedingungenFuellen(NUTZUNGSBEDINGUNGEN, herkunft())), []);

    useEffect(() => {
        getSetting(EINSTELLUNG.nutzungZustimmung)
            .then((v) => setLage(zustimmungsLage(zustimmungLesen(v), AKTUELLE_VERSION)))
            .catch((e: unknown) => {
                console.error("Zustimmung nicht lesbar:", e);
                setLage({ art: "erstmals" });
            });
    }, []);

    const pruefen = () => {
        const b = box.current;
        if (b && amEnde(b.scrollTop, b.clientHeight, b.scrollHeight)) setGelesen(true);
    };
    // A text short enough to fit is read as soon as it is shown.
    useEffect(pruefen, [lage, schade]);
    const gemeldet = useRef(false);
    useEffect(() => {
        if (lage?.art !== "keine" || gemeldet.current) return;
        gemeldet.current = true;
        zugestimmt?.();
    }, [lage, zugestimmt]);

    if (!lage || lage.art === "keine") return null;

    const speichern = async (wert: object) => {
        try {
            await setSetting(EINSTELLUNG.nutzungZustimmung, JSON.stringify(wert));
            setLage({ art: "keine" });
        } catch (e) {
            setFehler(`Die Antwort ließ sich nicht speichern: ${String(e)}`);
        }
    };
    const nein = () => {
        if (lage.art === "geaendert") void speichern(ablehnen(AKTUELLE_VERSION, lage.alt));
        else setSchade(true);
    };

    return (
        <div className="zustimmung-schleier">
            <div className="zustimmung" role="dialog" aria-modal="true" data-fangen="">
                {schade ? (
                    <>
                        <h2>Schade</h2>
                        <p>Ohne Zustimmung zu den Nutzungsbedingungen kann ich nicht starten. Es wurde nichts gespeichert und nichts verschickt.</p>
                        <div className="zustimmung-knoepfe">
                            <button
                                onClick={() => {
                                    setGelesen(false);
                                    setSchade(false);
                                }}
                            >
                                Zurück
                            </button>
                            <button
                                className="haupt"
                                onClick={() => void process.exit(0).catch((e: unknown) => console.error("Beenden fehlgeschlagen:", e))}
                            >
                                Quonda beenden
                            </button>
                        </div>
                    </>
                ) : (
                    <>
                        <div className="zustimmung-kopf">
                            <Icon name="dokument" size={28} />
                            <h2>{lage.art === "erstmals" ? "Bevor es losgeht" : "Die Nutzungsbedingungen haben sich geändert"}</h2>
                        </div>
                        <p>
                            {lage.art === "erstmals"
                                ? "Quonda arbeitet auf deinem Gerät. Bitte lies die Nutzungsbedingungen und stimme zu."
                                : `Neuer Stand vom ${AKTUELLE_VERSION}. Du kannst zustimmen oder ablehnen; lehnst du ab, gelten für dich weiter die Bedingungen vom ${lage.alt}.`}
                        </p>
                        <div className="zustimmung-text" ref={box} tabIndex={0} onScroll={pruefen} aria-label="Nutzungsbedingungen für Quonda.ai">
                            <MarkdownText text={text} />
                        </div>
                        <p className="zustimmung-stand">
                            Stand {AKTUELLE_VERSION}
                            {!gelesen && " · bis zum Ende scrollen, dann geht „Zustimmen“"}
                        </p>
                        {fehler && <p className="zustimmung-fehler">{fehler}</p>}
                        <div className="zustimmung-knoepfe">
                            <button onClick={nein}>Ablehnen</button>
                            <button className="haupt" disabled={!gelesen} onClick={() => void speichern(zustimmen(AKTUELLE_VERSION))}>
                                Zustimmen
                            </button>
                        </div>
                    </>
                )}
            </div>
        </div>
    );
}
