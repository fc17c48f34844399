// The chat's listening elements: the microphone and conversation buttons, the live bubble of "Du", the
// correction line, the "verstanden" button and the microphone's alert line.
import "./zuhoeren.css";
import { useEffect, useSyncExternalStore } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { entwurfSchluessel } from "../chat/blase";
import { chatZuhoeren } from "./seite";

export function useZuhoeren() {
    return useSyncExternalStore(chatZuhoeren.abonnieren, chatZuhoeren.lesen);
}

/** The microphone and conversation buttons of the input row. */
export function ZuhoerKnoepfe() {
    const t = useTranslate();
    const z = useZuhoeren();
    const diktiert = z.aufnahme && !z.gespraech;

    // Escape ends the conversation mode and nothing else while it is on.
    useEffect(() => {
        if (!z.gespraech) return;
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape") return;
            e.stopImmediatePropagation();
            e.preventDefault();
            chatZuhoeren.gespraechBeenden();
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [z.gespraech]);

    const mikroTitel = z.schreibtMit ? t("chat.transcribing") : diktiert ? t("chat.diktiertLaeuft") : t("chat.diktieren");
    const gespraechTitel = z.gespraech ? t("chat.gespraechAn") : t("chat.gespraechStarten");
    return (
        <>
            <button
                className={`chat-mikro${diktiert ? " an" : ""}${z.schreibtMit && !z.gespraech ? " schreibt" : ""}`}
                title={mikroTitel}
                aria-label={mikroTitel}
                aria-pressed={diktiert}
                disabled={z.schreibtMit || (z.gespraech && z.aufnahme)}
                onClick={() => chatZuhoeren.mikrofonKlick()}
            >
                🎙️
            </button>
            <button
                className={`chat-gespraech${z.gespraech ? " an" : ""}${z.gespraech && z.aufnahme ? " hoert" : ""}`}
                title={gespraechTitel}
                aria-label={gespraechTitel}
                aria-pressed={z.gespraech}
                disabled={z.schreibtMit || diktiert}
                onClick={() => chatZuhoeren.gespraechKlick()}
            >
                🗨️
            </button>
        </>
    );
}

/** In conversation mode: what the user is saying, as a message of "Du" with three moving dots. */
export function LiveBlase() {
    const t = useTranslate();
    const z = useZuhoeren();
    if (!z.gespraech || !(z.gehoert || z.liveText)) return null;
    return (
        <div className="chat-nachricht user live" aria-live="polite">
            <div className="chat-autor">{t("chat.you")}</div>
            <div className="chat-text">
                {z.liveText}
                <span className="live-punkte" aria-hidden="true">
                    <i />
                    <i />
                    <i />
                </span>
            </div>
        </div>
    );
}

/** What the correction changed, while the field still holds the corrected text. */
export function KorrekturZeile() {
    const t = useTranslate();
    const z = useZuhoeren();
    const feld = useAppStore((s) => s.entwuerfe[entwurfSchluessel(s.activeConversation)]?.text ?? "");
    const k = z.korrektur;
    if (!k || feld !== k.korrigiert) return null;
    const original = () => {
        const s = useAppStore.getState();
        const schluessel = entwurfSchluessel(s.activeConversation);
        s.setEntwurf(schluessel, { text: k.getippt, bild: s.entwuerfe[schluessel]?.bild ?? null });
        chatZuhoeren.korrekturWeg();
        document.querySelector<HTMLTextAreaElement>(".chat-eingabe textarea, .chat-eingabe input")?.focus();
    };
    return (
        <div className="chat-korrektur">
            <span className="paare">
                {k.paare.map((p, i) => (
                    <span key={i} className="paar">
                        <s>{p.alt || "—"}</s> → <b>{p.neu || "—"}</b>
                    </span>
                ))}
            </span>
            <button onClick={original}>{t("chat.original")}</button>
        </div>
    );
}

/** On the last user message when conversation mode corrected it: puts the typed text back into the field. */
export function VerstandenKnopf({ text }: { text: string }) {
    const t = useTranslate();
    const z = useZuhoeren();
    const k = z.gespraechsKorrektur;
    if (!k || k.korrigiert !== text) return null;
    const zurueck = () => {
        const s = useAppStore.getState();
        const schluessel = entwurfSchluessel(s.activeConversation);
        s.setEntwurf(schluessel, { text: k.getippt, bild: s.entwuerfe[schluessel]?.bild ?? null });
    };
    return (
        <button className="chat-verstanden" title={t("chat.korrekturTitel")} onClick={zurueck}>
            {t("chat.verstanden", { text: k.getippt })}
        </button>
    );
}

/** The microphone's and the recogniser's errors, dismissed with "OK". */
export function MikrofonFehler() {
    const t = useTranslate();
    const z = useZuhoeren();
    if (!z.fehler) return null;
    return (
        <div className="chat-stimmfehler chat-mikrofehler" role="alert">
            <span>{t(z.fehler.key, z.fehler.werte)}</span>
            <button onClick={() => chatZuhoeren.fehlerWeg()}>OK</button>
        </div>
    );
}
