// One message bubble: the author, an attached picture, the text (older long answers shortened) with its
// whiteboard pins and settings links, and the areas the answer drew on.
import { Fragment, useState, type ReactNode } from "react";
import { convertFileSrc } from "../../bridge";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { gekuerzt } from "./blase";
import { displayName } from "./persona";
import { vorlesenUmschalten } from "./vorlesen";
import { VerstandenKnopf } from "../zuhoeren/Zuhoeren";
import { BildDatei } from "../galerie/BildDatei";
import { bildSpeichern } from "../galerie/speichern";

// NB: whole words in any script; the Unicode flag is what makes \p{L} work here.
const EINSTELLUNGEN = /(?<!\p{L})(einstellungen)(?!\p{L})/giu;

function Text({ text, assistent }: { text: string; assistent: boolean }) {
    const t = useTranslate();
    const setPanel = useAppStore((s) => s.setPanel);
    const setWhiteboardOpen = useAppStore((s) => s.setWhiteboardOpen);
    const teile: ReactNode[] = [];
    text.split("📌").forEach((stueck, i) => {
        if (i > 0) {
            teile.push(
                <button key={`p${i}`} className="chat-pin" title={t("board.whiteboard")} onClick={() => setWhiteboardOpen(true)}>
                    📌
                </button>,
            );
        }
        if (!assistent) {
            teile.push(<Fragment key={`t${i}`}>{stueck}</Fragment>);
            return;
        }
        const wort = t("panel.settings").toLowerCase();
        const muster = wort === "einstellungen" ? EINSTELLUNGEN : new RegExp(`(?<!\\p{L})(${wort.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")})(?!\\p{L})`, "giu");
        stueck.split(muster).forEach((s, j) => {
            if (j % 2 === 1) {
                teile.push(
                    <a key={`l${i}-${j}`} href="#" className="chat-link" onClick={(e) => (e.preventDefault(), setPanel({ kind: "settings", gruppe: 1 }))}>
                        {s}
                    </a>,
                );
            } else if (s) teile.push(<Fragment key={`t${i}-${j}`}>{s}</Fragment>);
        });
    });
    return <div className="chat-text">{teile}</div>;
}

function letzteNutzerId(messages: ChatMessage[]): string | undefined {
    for (let i = messages.length - 1; i >= 0; i--) if (messages[i]!.role === "user") return messages[i]!.id;
    return undefined;
}

export function Nachricht({ m, letzte, onOpenSource }: { m: ChatMessage; letzte: boolean; onOpenSource?: (nodeId: string) => void }) {
    const t = useTranslate();
    const companion = useAppStore((s) => s.companion);
    const [offen, setOffen] = useState(false);
    const kurz = gekuerzt(m, letzte);
    const assistent = m.role === "assistant";
    const bild = m.images?.[0];
    const liestGerade = useAppStore((x) => x.vorlesenId === m.id);
    const letzteFrage = useAppStore((x) => !assistent && letzteNutzerId(x.messages) === m.id);
    return (
        <div className={`chat-nachricht ${m.role}`} data-id={m.id}>
            <div className="chat-autor">
                {assistent ? displayName(m.speaker ?? companion) : t("chat.you")}
                {assistent && (
                    <button
                        className={`chat-vorlesen${liestGerade ? " an" : ""}`}
                        title={t("chat.speakAloud")}
                        aria-label={t("chat.speakAloud")}
                        onClick={() => vorlesenUmschalten(m)}
                    >
                        {liestGerade ? "✕" : "🔊"}
                    </button>
                )}
            </div>
            {bild && <img className="chat-bild" alt="" src={`data:image/png;base64,${bild}`} />}
            {!bild && m.imagePath && (
                <div className="chat-bild-rahmen">
                    <BildDatei eintrag={{ id: m.id, path: m.imagePath }} icon="🖼️" className="chat-bild" />
                    <button className="chat-bild-speichern" onClick={() => void bildSpeichern(m.imagePath!)}>
                        {t("ui.saveImage")}
                    </button>
                </div>
            )}
            <Text text={kurz && !offen ? kurz : m.content} assistent={assistent} />
            {(m.audioPath || m.videoPath) && (
                <div className="chat-medien">
                    {m.audioPath && <audio controls preload="metadata" src={convertFileSrc(m.audioPath)} title={m.audioTitle ?? undefined} />}
                    {m.videoPath && <video controls preload="metadata" src={convertFileSrc(m.videoPath)} title={m.videoTitle ?? undefined} />}
                </div>
            )}
            {letzteFrage && <VerstandenKnopf text={m.content} />}
            {kurz && (
                <button className="chat-mehr" onClick={() => setOffen(!offen)}>
                    {offen ? t("ui.showLess") : t("ui.showMore")}
                </button>
            )}
            {assistent && m.sources && m.sources.length > 0 && (
                <div className="chat-quellen">
                    {t("chat.memoryFrom")}
                    {m.sources.map((q) => (
                        <button key={q.nodeId} title={t("ui.jumpToIsland")} onClick={() => onOpenSource?.(q.nodeId)}>
                            {q.label}
                        </button>
                    ))}
                </div>
            )}
        </div>
    );
}
