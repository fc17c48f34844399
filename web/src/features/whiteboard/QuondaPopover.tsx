// Asking Quonda to work on the board: the request with suggestion chips, the model's JSON answer run as one
// undo step, and the reply shown here and kept in the chat.
import { useState } from "react";
import { useTranslate } from "../../shared/texte/useTranslate";
import { useAppStore } from "../../store/appStore";
import type { ChatMessage } from "../../store/types";
import { jetztIso } from "../chat/chatEngine";
import { provider } from "../chat/provider";
import { saveMessage } from "../daten/db";
import type { Note } from "../daten/inhalte";
import { quondaUebernehmen } from "./ablegen";
import { anfrageText, antwortLesen, antwortTexte, anwenden } from "./assistent";
import { tx, umgebung } from "./tafel";

const VORSCHLAEGE = ["wb.sug1", "wb.sug2", "wb.sug3", "wb.sug4"];

/** Sends the request to the chat model and runs its answer; answers the text the popover shows. */
export async function quondaFragen(bitte: string, breite: number, status: (text: string) => void): Promise<string> {
    const st = () => useAppStore.getState();
    if ((await provider.status()) !== "available") return tx("wb.noModel");
    status(tx("wb.quondaThinking"));
    st().setActivity("thinking");
    try {
        const notes = st().notes as unknown as Note[];
        const roh = await provider.send({ messages: [{ role: "user", content: anfrageText(notes, st().boardImages.length, bitte) }] }, () => {});
        const antwort = antwortLesen(roh);
        if (!antwort) return tx("wb.notUnderstood");
        const e = anwenden(antwort, bitte, notes, breite, umgebung.neueId);
        quondaUebernehmen(e);
        const texte = antwortTexte(antwort.reply, e.abgelehnt);
        const conv = st().activeConversation?.id;
        if (conv) {
            const m: ChatMessage = { id: crypto.randomUUID(), role: "assistant", content: texte.chat, createdAt: jetztIso(), speaker: st().companion };
            st().addMessage(m);
            void saveMessage(conv, m).catch((err: unknown) => console.error("Nachricht konnte nicht gespeichert werden:", err));
        }
        return texte.anzeige;
    } catch (err) {
        console.error("Quonda-Board-Aktion:", err);
        return tx("wb.wentWrong", { fehler: typeof err === "string" ? err : String((err as Error)?.message ?? err) });
    } finally {
        st().setActivity("ready");
    }
}

export function QuondaPopover({ breite }: { breite: number }) {
    const t = useTranslate();
    const [bitte, setBitte] = useState("");
    const [laeuft, setLaeuft] = useState(false);
    const [status, setStatus] = useState<string | null>(null);
    const los = async () => {
        if (laeuft || !bitte.trim()) return;
        setLaeuft(true);
        setStatus(await quondaFragen(bitte.trim(), breite, setStatus));
        setLaeuft(false);
    };
    return (
        <div className="wb-quonda">
            <h3>🪄 Quonda</h3>
            <p className="wb-pop-hinweis">{t("wb.askQuonda")}</p>
            <textarea
                rows={3}
                value={bitte}
                placeholder={t("wb.egNotes")}
                onChange={(e) => setBitte(e.target.value)}
                onKeyDown={(e) => {
                    if (e.key === "Enter" && (e.ctrlKey || e.metaKey)) {
                        e.preventDefault();
                        void los();
                    }
                }}
            />
            <div className="wb-chips">
                {VORSCHLAEGE.map((k) => (
                    <button key={k} onClick={() => setBitte(t(k))}>
                        {t(k)}
                    </button>
                ))}
            </div>
            <button className="wb-haupt" disabled={laeuft || !bitte.trim()} onClick={() => void los()}>
                {laeuft ? t("wb.quondaWorking") : t("wb.quondaGo")}
            </button>
            {status && <p className="wb-pop-status">{status}</p>}
        </div>
    );
}
