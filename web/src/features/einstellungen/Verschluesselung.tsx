// The encryption section of group 5. The recovery key lives only in this component's state: it is never
// stored, logged or put into the global store, and it is gone when the section unmounts.
import { useCallback, useEffect, useState } from "react";
import { dialog, invoke } from "../../bridge";
import { Icon } from "../../shared/icons/Icon";
import { fehlerText } from "./fehler";
import { SCHLUESSEL_MUSTER, schluesselVollstaendig } from "./schluessel";

interface Status {
    verschluesselt: boolean;
    schluessel_da: boolean;
}

const dbUrl = () => invoke("profil_db_url");

export function Verschluesselung() {
    const [status, setStatus] = useState<Status | null>(null);
    const [schluessel, setSchluessel] = useState<string | null>(null);
    const [abgetippt, setAbgetippt] = useState("");
    const [laeuft, setLaeuft] = useState(false);
    const [kopiert, setKopiert] = useState(false);
    const [notiz, setNotiz] = useState<{ text: string; fehler: boolean } | null>(null);

    const statusLesen = useCallback(async () => {
        try {
            setStatus((await invoke("tresor_status", { db: await dbUrl() })) as Status);
        } catch (e) {
            setNotiz({ text: fehlerText(e), fehler: true });
        }
    }, []);
    useEffect(() => void statusLesen(), [statusLesen]);

    const vergessen = () => {
        setSchluessel(null);
        setAbgetippt("");
        setKopiert(false);
    };

    async function schritt(aufruf: () => Promise<void>) {
        setLaeuft(true);
        setNotiz(null);
        try {
            await aufruf();
        } catch (e) {
            setNotiz({ text: fehlerText(e), fehler: true });
        } finally {
            setLaeuft(false);
        }
    }

    const vorbereiten = () =>
        schritt(async () => {
            const key = (await invoke("tresor_vorbereiten", { db: await dbUrl() })) as string;
            setSchluessel(key);
        });
    const einschalten = () =>
        schritt(async () => {
            await invoke("tresor_einschalten", { db: await dbUrl(), bestaetigung: abgetippt });
            vergessen();
            setNotiz({ text: "Deine Daten sind jetzt verschlüsselt.", fehler: false });
            await statusLesen();
        });
    const ausschalten = async () => {
        const ja = await dialog.confirm(
            "Verschlüsselung aufheben? Die Datenbank liegt danach wieder lesbar auf der Platte (geschützt nur noch über die Festplattenverschlüsselung und dein Benutzerkonto).",
            { title: "Verschlüsselung aufheben", kind: "warning" },
        );
        if (!ja) return;
        await schritt(async () => {
            await invoke("tresor_ausschalten", { db: await dbUrl() });
            setNotiz({ text: "Verschlüsselung aufgehoben.", fehler: false });
            await statusLesen();
        });
    };
    const kopieren = async () => {
        if (!schluessel) return;
        try {
            await navigator.clipboard.writeText(schluessel);
            setKopiert(true);
        } catch (e) {
            setNotiz({ text: fehlerText(e), fehler: true });
        }
    };

    let inhalt = null;
    if (status?.verschluesselt) {
        inhalt = (
            <>
                <p className="zeilen-hinweis">
                    ✓ Die Daten dieses Profils sind verschlüsselt (SQLCipher). Der Schlüssel liegt im Schlüsselbund des Systems; mit dem
                    Wiederherstellungsschlüssel kommst du auch auf einem neuen Rechner an sie heran. Bilder, Töne und Videos sind normale
                    Dateien — die schützt die Festplattenverschlüsselung.
                </p>
                <button className="warnung" disabled={laeuft} onClick={() => void ausschalten()}>
                    Verschlüsselung aufheben
                </button>
            </>
        );
    } else if (status && schluessel === null) {
        inhalt = (
            <>
                <p className="zeilen-hinweis">
                    Chats, Erinnerungen, Notizen und Inseln dieses Profils liegen heute lesbar in einer Datei — geschützt über dein Benutzerkonto
                    und die Festplattenverschlüsselung. Mit Verschlüsselung ist die Datei ohne Schlüssel unlesbar, auch in Backups. Im Alltag
                    merkst du davon nichts.
                </p>
                <button className="haupt" disabled={laeuft} onClick={() => void vorbereiten()}>
                    Daten verschlüsseln …
                </button>
            </>
        );
    } else if (status && schluessel !== null) {
        inhalt = (
            <>
                <p className="zeilen-hinweis">
                    <strong>Dein Wiederherstellungsschlüssel.</strong> Schreib ihn ab, druck ihn aus oder leg ihn in deinen Passwortmanager — ohne
                    ihn sind deine Daten auf einem neuen Rechner verloren. Quonda zeigt ihn nur jetzt.
                </p>
                <code className="tresor-schluessel">{schluessel}</code>
                <div className="knopf-reihe">
                    <button onClick={() => void kopieren()}>{kopiert ? "Kopiert ✓" : "Kopieren"}</button>
                    <button onClick={() => window.print()}>Drucken</button>
                </div>
                <label className="feld">
                    Zur Bestätigung abtippen (Groß/klein und Striche egal):
                    <input
                        value={abgetippt}
                        spellCheck={false}
                        autoComplete="off"
                        autoCorrect="off"
                        autoCapitalize="off"
                        placeholder={SCHLUESSEL_MUSTER}
                        onChange={(e) => setAbgetippt(e.target.value)}
                    />
                </label>
                <div className="knopf-reihe">
                    <button disabled={laeuft} onClick={vergessen}>
                        Abbrechen
                    </button>
                    <button className="haupt" disabled={laeuft || !schluesselVollstaendig(abgetippt)} onClick={() => void einschalten()}>
                        {laeuft ? "Verschlüssele …" : "Jetzt verschlüsseln"}
                    </button>
                </div>
            </>
        );
    }

    return (
        <section className="einstellung-abschnitt" aria-label="Daten verschlüsseln">
            <h4>
                <Icon name="schloss" size={16} /> Daten verschlüsseln
            </h4>
            {inhalt}
            {notiz && <p className={notiz.fehler ? "notiz fehler" : "notiz"}>{notiz.text}</p>}
        </section>
    );
}
