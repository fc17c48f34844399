// The vault guard: when the profile's database is encrypted and this machine's keychain lacks its key, a
// dialog over everything asks for the recovery key. It cannot be closed: without the key nothing of the
// profile can be read.
import { useEffect, useRef, useState } from "react";
import { invoke } from "../../bridge";
import { Icon } from "../../shared/icons/Icon";
import { useTranslate } from "../../shared/texte/useTranslate";
import { getDb, schluesselFehlt } from "../daten/db";
import { fehlerText } from "./fehler";
import { SCHLUESSEL_MUSTER, schluesselVollstaendig } from "./schluessel";

export function TresorWache() {
    const t = useTranslate();
    const [zeigen, setZeigen] = useState(false);
    const [text, setText] = useState("");
    const [laeuft, setLaeuft] = useState(false);
    const [fehler, setFehler] = useState<string | null>(null);
    const feld = useRef<HTMLInputElement>(null);

    useEffect(() => {
        getDb().catch((e: unknown) => {
            if (schluesselFehlt(e)) setZeigen(true);
        });
    }, []);
    useEffect(() => {
        if (zeigen) feld.current?.focus();
    }, [zeigen]);

    if (!zeigen) return null;
    const oeffnen = async () => {
        setLaeuft(true);
        setFehler(null);
        try {
            await invoke("tresor_wiederherstellen", { db: await invoke("profil_db_url"), text });
            window.location.reload();
        } catch (e) {
            setFehler(fehlerText(e));
            setLaeuft(false);
        }
    };
    return (
        <div className="tresor-wache" data-fangen="">
            <div className="tresor-dialog" role="dialog" aria-modal="true" aria-label={t("tw.label")}>
                <h3>
                    <Icon name="schloss" size={18} /> {t("tw.titel")}
                </h3>
                <p>{t("tw.text")}</p>
                <input
                    ref={feld}
                    value={text}
                    spellCheck={false}
                    autoComplete="off"
                    placeholder={SCHLUESSEL_MUSTER}
                    onChange={(e) => setText(e.target.value)}
                />
                <button className="haupt" disabled={laeuft || !schluesselVollstaendig(text)} onClick={() => void oeffnen()}>
                    {t("tw.oeffnen")}
                </button>
                {fehler && <p className="notiz fehler">{fehler}</p>}
            </div>
        </div>
    );
}
