// The input row: the field with its draft per conversation, a pasted picture, the brush and camera buttons,
// dictation and conversation, and sending.
import { useEffect, useRef } from "react";
import { useShallow } from "zustand/react/shallow";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import { entwurfSchluessel } from "./blase";
import { gesendet, spracheingabeMerken } from "./vorlesen";
import { WebKnopf } from "../websuche/WebVorschlag";
import { KorrekturZeile, MikrofonFehler, ZuhoerKnoepfe } from "../zuhoeren/Zuhoeren";
import { chatSendenSetzen, chatZuhoeren } from "../zuhoeren/seite";

export interface EingabeProps {
    onSend: (text: string, images?: string[]) => Promise<void>;
    onBrush?: (text?: string) => void;
    onScreenshot?: (text?: string) => void;
    /** A sound or video made from the field's text as the wish. */
    onSound?: (wish: string) => Promise<void>;
    onVideo?: (wish: string) => Promise<void>;
    /** The web search for the field's text; without it the registered search starter runs. */
    onWeb?: (text: string) => void;
    einzeilig?: boolean;
}

const FELD_MAX_PX = 110;

/** The clipboard picture as Base64 PNG without the data-URL prefix. */
async function alsPng(datei: Blob): Promise<string> {
    const bild = await createImageBitmap(datei);
    const canvas = document.createElement("canvas");
    canvas.width = bild.width;
    canvas.height = bild.height;
    canvas.getContext("2d")?.drawImage(bild, 0, 0);
    return canvas.toDataURL("image/png").replace(/^data:image\/png;base64,/, "");
}

export function beschaeftigt(activity: string): boolean {
    return activity === "thinking" || activity === "speaking";
}

/** The voice error line with its "OK". */
function StimmFehlerZeile() {
    const fehler = useAppStore((x) => x.stimmFehler);
    const setStimmFehler = useAppStore((x) => x.setStimmFehler);
    if (!fehler) return null;
    return (
        <div className="chat-stimmfehler" role="alert">
            <span>{fehler}</span>
            <button onClick={() => setStimmFehler(null)}>OK</button>
        </div>
    );
}

export function Eingabe({ onSend, onBrush, onScreenshot, onSound, onVideo, onWeb, einzeilig }: EingabeProps) {
    const t = useTranslate();
    const s = useAppStore(
        useShallow((x) => ({
            activeConversation: x.activeConversation,
            entwuerfe: x.entwuerfe,
            activity: x.activity,
            setEntwurf: x.setEntwurf,
            setMode: x.setMode,
        })),
    );
    const schluessel = entwurfSchluessel(s.activeConversation);
    const entwurf = s.entwuerfe[schluessel] ?? { text: "", bild: null };
    const feld = useRef<HTMLTextAreaElement & HTMLInputElement>(null);
    const belegt = beschaeftigt(s.activity);

    // Conversation mode sends what it heard through the same handler as the send button.
    useEffect(() => chatSendenSetzen((text) => onSend(text)), [onSend]);

    useEffect(() => {
        const f = feld.current;
        if (!f || einzeilig) return;
        f.style.height = "auto";
        f.style.height = `${Math.min(FELD_MAX_PX, f.scrollHeight)}px`;
    }, [entwurf.text, einzeilig]);

    const senden = () => {
        const text = entwurf.text.trim();
        if ((!text && !entwurf.bild) || belegt) return;
        const bild = entwurf.bild;
        s.setEntwurf(schluessel, { text: "", bild: null });
        s.setMode("open");
        gesendet(text);
        void onSend(text || t("chat.whatIsThis"), bild ? [bild] : undefined);
    };
    const leeren = () => s.setEntwurf(schluessel, { text: "", bild: entwurf.bild });
    const wunsch = entwurf.text.trim();
    const erzeugen = (f: (wish: string) => Promise<void>) => {
        if (!wunsch || belegt) return;
        leeren();
        s.setMode("open");
        void f(wunsch);
    };

    const gemeinsam = {
        value: entwurf.text,
        placeholder: t("chat.placeholder"),
        onFocus: () => s.setMode("open"),
        onChange: (e: { target: { value: string } }) => {
            spracheingabeMerken(false);
            chatZuhoeren.gespraechBeenden();
            s.setEntwurf(schluessel, { text: e.target.value, bild: entwurf.bild });
        },
        onKeyDown: (e: React.KeyboardEvent) => {
            if (e.key === "Enter" && !e.shiftKey) {
                e.preventDefault();
                senden();
            }
            // Escape leaves the field (the draft stays); the same press then does what it does in the view.
            if (e.key === "Escape" && e.currentTarget instanceof HTMLElement) e.currentTarget.blur();
        },
        onPaste: (e: React.ClipboardEvent) => {
            const datei = [...e.clipboardData.items].find((i) => i.type.startsWith("image/"))?.getAsFile();
            if (!datei) return;
            e.preventDefault();
            alsPng(datei)
                .then((bild) => useAppStore.getState().setEntwurf(schluessel, { text: feld.current?.value ?? "", bild }))
                .catch((error: unknown) => console.error("Bild einfügen:", error));
        },
    };

    return (
        <>
            {entwurf.bild && !einzeilig && (
                <div className="chat-vorschau">
                    <img alt="" src={`data:image/png;base64,${entwurf.bild}`} />
                    <span>{t("chat.pastedImage")}</span>
                    <button title={t("chat.removeImage")} aria-label={t("chat.removeImage")} onClick={() => s.setEntwurf(schluessel, { text: entwurf.text, bild: null })}>
                        ✕
                    </button>
                </div>
            )}
            {!einzeilig && <StimmFehlerZeile />}
            {!einzeilig && <MikrofonFehler />}
            {!einzeilig && <KorrekturZeile />}
            <div className="chat-eingabe">
                {!einzeilig && onBrush && (
                    <button title={t("ui.paintImageLong")} disabled={belegt} onClick={() => (onBrush(entwurf.text.trim() || undefined), leeren())}>
                        🖌️
                    </button>
                )}
                {!einzeilig && onScreenshot && (
                    <button title={t("chat.screenshotLong")} disabled={belegt} onClick={() => (onScreenshot(entwurf.text.trim() || undefined), leeren())}>
                        📸
                    </button>
                )}
                {!einzeilig && onSound && (
                    <button title={t("wb.generateAudio")} aria-label={t("wb.generateAudio")} disabled={belegt || !wunsch} onClick={() => erzeugen(onSound)}>
                        🎵
                    </button>
                )}
                {!einzeilig && onVideo && (
                    <button title={t("wb.generateVideo")} aria-label={t("wb.generateVideo")} disabled={belegt || !wunsch} onClick={() => erzeugen(onVideo)}>
                        🎬
                    </button>
                )}
                {!einzeilig && <WebKnopf text={entwurf.text} gesperrt={belegt} leeren={leeren} onWeb={onWeb} />}
                {!einzeilig && <ZuhoerKnoepfe />}
                {einzeilig ? <input ref={feld} {...gemeinsam} /> : <textarea ref={feld} rows={1} {...gemeinsam} />}
                <button className="chat-senden" disabled={belegt} onClick={senden}>
                    {t("ui.send")}
                </button>
            </div>
        </>
    );
}
