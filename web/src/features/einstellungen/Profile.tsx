// The profiles panel: every profile has its own database and data folder; opening or creating one restarts
// the application, which then opens that profile's database afresh.
import { useCallback, useEffect, useState } from "react";
import { dialog, invoke, process } from "../../bridge";
import type { ProfilListe } from "../../bridge/commands";
import { onboardingMerken } from "../daten/db";
import { fehlerText } from "./fehler";

const HAUPT = "haupt";

export function ProfilePanel() {
    const [liste, setListe] = useState<ProfilListe | null>(null);
    const [name, setName] = useState("");
    const [fehler, setFehler] = useState<string | null>(null);

    const lesen = useCallback(async () => {
        try {
            setListe(await invoke("profil_liste"));
        } catch (e) {
            setFehler(fehlerText(e));
        }
    }, []);
    useEffect(() => void lesen(), [lesen]);

    async function versuche(aufruf: () => Promise<void>) {
        setFehler(null);
        try {
            await aufruf();
        } catch (e) {
            setFehler(fehlerText(e));
        }
    }

    const anlegen = () =>
        versuche(async () => {
            const neu = name.trim();
            if (!neu) return;
            const ja = await dialog.confirm(
                `Profil „${neu}“ anlegen? Quonda startet dafür neu und beginnt ganz frisch mit der Einführung — ohne Inseln und Erinnerungen. Dein jetziges Profil bleibt unverändert erhalten.`,
                { title: "Neues Profil", kind: "info" },
            );
            if (!ja) return;
            await invoke("profil_neu", { name: neu });
            onboardingMerken(false);
            await process.relaunch();
        });
    const oeffnen = (id: string, profilName: string) =>
        versuche(async () => {
            const ja = await dialog.confirm(`Zu „${profilName}“ wechseln? Quonda startet dafür neu.`, { title: "Profil wechseln", kind: "info" });
            if (!ja) return;
            await invoke("profil_wechseln", { id });
            await process.relaunch();
        });
    const loeschen = (id: string, profilName: string) =>
        versuche(async () => {
            const ja = await dialog.confirm(
                `Profil „${profilName}“ endgültig löschen? Alle seine Inseln, Chats, Bilder und Erinnerungen sind danach weg.`,
                { title: "Profil löschen", kind: "warning" },
            );
            if (!ja) return;
            await invoke("profil_loeschen", { id });
            await lesen();
        });

    return (
        <section className="einstellung-abschnitt profile">
            <p className="zeilen-hinweis">
                Jedes Profil ist ein eigener Mensch für Quonda: eigene Inseln, Chats und Erinnerungen. Ein neues beginnt ganz frisch mit der
                Einführung — gut für Gäste, Familie oder zum Testen. Installierte Modelle und Stimmen gelten für alle.
            </p>
            {liste && (
                <ul className="profil-liste">
                    {liste.liste.map((p) => (
                        <li key={p.id}>
                            <span className="profil-name">{p.name}</span>
                            {p.id === liste.aktiv ? (
                                <span className="marke">geöffnet</span>
                            ) : (
                                <span className="knopf-reihe">
                                    <button onClick={() => void oeffnen(p.id, p.name)}>Öffnen</button>
                                    {p.id !== HAUPT && (
                                        <button className="warnung" onClick={() => void loeschen(p.id, p.name)}>
                                            Löschen
                                        </button>
                                    )}
                                </span>
                            )}
                        </li>
                    ))}
                </ul>
            )}
            <div className="knopf-reihe">
                <input
                    value={name}
                    spellCheck={false}
                    placeholder="Name des neuen Profils, z. B. Gast"
                    onChange={(e) => setName(e.target.value)}
                    onKeyDown={(e) => e.key === "Enter" && name.trim() && void anlegen()}
                />
                <button className="haupt" disabled={!name.trim()} onClick={() => void anlegen()}>
                    Neues Profil anlegen und öffnen
                </button>
            </div>
            <button onClick={() => window.dispatchEvent(new Event("quonda-einfuehrung"))}>Nur die Einführung wiederholen (Inseln bleiben)</button>
            {liste && liste.aktiv !== HAUPT && <p className="zeilen-hinweis">Zum Löschen dieses Profils erst ein anderes öffnen.</p>}
            {fehler && <p className="notiz fehler">{fehler}</p>}
        </section>
    );
}
