// The web search block of the privacy settings: provider with its consent, instance or key, the switches,
// the child profile with its PIN and the list of searches that went out.
import { useEffect, useState } from "react";
import { errorText } from "../../bridge";
import {
    abbrechenAenderungen,
    ANBIETER,
    clearWebLog,
    grantWebConsent,
    hasWebConsent,
    hinweisAnbieter,
    loadWebLog,
    loadWebSettings,
    saveWebSettings,
    webProviderLabels,
    type Anbieter,
    type WebEinstellungen,
    type WebLogEintrag,
} from "./einstellungen";
import { kinderSchritt, PIN_FRAGE_AUFHEBEN, PIN_FRAGE_FESTLEGEN } from "./kinderSchritt";
import { PinDialog } from "./PinDialog";
import { useWebEinstellungen } from "./useWebEinstellungen";
import { WebConsentNotice } from "./WebConsentNotice";
import "./websuche.css";

const speichern = (c: Partial<WebEinstellungen>) =>
    saveWebSettings(c).catch((e: unknown) => console.error("Websuche: Einstellung konnte nicht gespeichert werden:", errorText(e)));

function WebSchalter({ titel, text, an, gesperrt, setzen }: { titel: string; text: string; an: boolean; gesperrt?: boolean; setzen: () => void }) {
    return (
        <div className="einstellung-zeile">
            <div className="zeilen-text">
                <span className="zeilen-titel">{titel}</span>
                <span className="zeilen-hinweis">{text}</span>
            </div>
            <div className="zeilen-steuer">
                <button role="switch" aria-checked={an} aria-label={titel} className={an ? "schalter an" : "schalter"} disabled={gesperrt} onClick={setzen}>
                    <span />
                </button>
            </div>
        </div>
    );
}

function logZeile(e: WebLogEintrag): string {
    const ergebnis = e.fehler !== undefined ? `Fehler: ${e.fehler}` : `${e.treffer} Treffer`;
    return `${new Date(e.zeit).toLocaleString()} · ${e.anbieter} · „${e.begriff}“ · ${ergebnis}`;
}

export function WebSearchSettings() {
    const r = useWebEinstellungen();
    const [wartet, setWartet] = useState<Anbieter | null>(null);
    const [meldung, setMeldung] = useState("");
    const [log, setLog] = useState<WebLogEintrag[]>([]);
    const [pinFrage, setPinFrage] = useState<string | null>(null);

    useEffect(() => {
        void loadWebSettings();
        void loadWebLog().then(setLog);
    }, []);

    const gesperrt = r.nurLokal || r.kinder;
    const gezeigt = wartet ?? r.anbieter;
    const hinweisFuer = hinweisAnbieter(r, wartet);

    const waehlen = (a: Anbieter) => {
        if (a === "aus") {
            setWartet(null);
            void speichern({ anbieter: "aus", ohneNachfrage: false, einwilligung: undefined });
        } else if (hasWebConsent(r, a)) {
            setWartet(null);
            void speichern({ anbieter: a });
        } else setWartet(a);
    };
    const einverstanden = () => {
        if (!hinweisFuer) return;
        setWartet(null);
        grantWebConsent(hinweisFuer).catch((e: unknown) => console.error("Websuche: Einwilligung konnte nicht gespeichert werden:", errorText(e)));
    };
    const abbrechen = () => {
        setWartet(null);
        const aenderungen = abbrechenAenderungen(r);
        if (aenderungen) void speichern(aenderungen);
    };
    const pinEingegeben = (pin: string) => {
        setPinFrage(null);
        kinderSchritt(r, pin)
            .then(setMeldung)
            .catch((e: unknown) => setMeldung(`Das Kinderprofil konnte nicht gespeichert werden: ${errorText(e)}`));
    };

    return (
        <section className="web-einst">
            <h4>🌐 Websuche (Brücke nach draußen)</h4>
            <p className="zeilen-hinweis">Aus, bis Du sie einschaltest. Hinaus geht nur der Suchbegriff — keine Chats, keine Namen. Jede Suche steht im Protokoll.</p>
            <label className="web-feld">
                <span className="zeilen-titel">Suchdienst</span>
                <select value={gezeigt} disabled={gesperrt} onChange={(e) => waehlen(e.target.value as Anbieter)}>
                    {ANBIETER.map((a) => (
                        <option key={a} value={a}>
                            {webProviderLabels[a]}
                        </option>
                    ))}
                </select>
            </label>
            {hinweisFuer && <WebConsentNotice anbieter={hinweisFuer} onJa={einverstanden} onNein={abbrechen} />}
            {gezeigt === "wikipedia" && (
                <p className="web-notiz">
                    Wikipedia kennt Wissen, aber keine tagesaktuellen Werte wie Lottozahlen, Wetter oder Kurse. Dafür eignen sich Brave Search oder eine
                    SearXNG-Instanz.
                </p>
            )}
            {gezeigt === "searxng" && (
                <label className="web-feld">
                    <span className="zeilen-titel">Adresse der Instanz (https://…)</span>
                    <input
                        type="text"
                        value={r.instanz}
                        placeholder="https://searx.example.org"
                        spellCheck={false}
                        disabled={gesperrt}
                        onChange={(e) => void speichern({ instanz: e.target.value })}
                    />
                </label>
            )}
            {gezeigt === "brave" && (
                <label className="web-feld">
                    <span className="zeilen-titel">Brave-Search-Schlüssel (bleibt auf diesem Gerät)</span>
                    <input
                        type="password"
                        autoComplete="off"
                        value={r.schluessel}
                        spellCheck={false}
                        disabled={gesperrt}
                        onChange={(e) => void speichern({ schluessel: e.target.value })}
                    />
                </label>
            )}
            <WebSchalter
                titel="Quonda darf vorschlagen"
                text="Fragst Du nach etwas Aktuellem (Wetter, Lottozahlen, Nachrichten), fragt Quonda zuerst: „Soll ich im Web nachsehen?“ Gesucht wird erst nach Deinem Ja."
                an={r.vorschlagen}
                gesperrt={gesperrt}
                setzen={() => void speichern({ vorschlagen: !r.vorschlagen })}
            />
            <WebSchalter
                titel="Immer erlauben"
                text="Quonda sucht bei aktuellen Fragen selbst, ohne jedes Mal zu fragen. Auch dann geht nur der Suchbegriff hinaus."
                an={r.ohneNachfrage}
                gesperrt={gesperrt || r.anbieter === "aus"}
                setzen={() => void speichern({ ohneNachfrage: !r.ohneNachfrage })}
            />
            <WebSchalter
                titel="Nur lokal"
                text="Sperrt die Websuche: kein Suchbegriff verlässt den Rechner."
                an={r.nurLokal}
                gesperrt={r.kinder}
                setzen={() => void speichern({ nurLokal: !r.nurLokal })}
            />
            <WebSchalter
                titel="Kinderprofil"
                text="Die Websuche ist fest gesperrt. Aufheben lässt sie sich nur mit der PIN, die Du jetzt festlegst."
                an={r.kinder}
                setzen={() => setPinFrage(r.kinder ? PIN_FRAGE_AUFHEBEN : PIN_FRAGE_FESTLEGEN)}
            />
            {meldung && (
                <p className="web-meldung" role="status">
                    {meldung}
                </p>
            )}
            <details className="web-log" onToggle={(e) => (e.currentTarget as HTMLDetailsElement).open && void loadWebLog().then(setLog)}>
                <summary>Was ging raus? ({log.length})</summary>
                {log.length === 0 ? (
                    <p className="zeilen-hinweis">Bisher ging nichts hinaus.</p>
                ) : (
                    <>
                        <ul>
                            {log
                                .slice(-50)
                                .reverse()
                                .map((e, i) => (
                                    <li key={`${e.zeit}-${i}`}>{logZeile(e)}</li>
                                ))}
                        </ul>
                        <button onClick={() => void clearWebLog().then(() => setLog([]), (e: unknown) => setMeldung(`Das Protokoll konnte nicht gelöscht werden: ${errorText(e)}`))}>
                            Protokoll löschen
                        </button>
                    </>
                )}
            </details>
            {pinFrage && <PinDialog frage={pinFrage} fertig={pinEingegeben} />}
        </section>
    );
}
