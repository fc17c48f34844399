// The dialog that asks before a term leaves the machine: the cleaned, editable term, where it goes, and
// "Suchen" or "Nein, lieber lokal".
import { useEffect, useRef, useState } from "react";
import { errorText } from "../../bridge";
import { begriffGlaetten, BEGRIFF_MAX, cleanSearchTerm, nutzerNamen, runWebSearch, setWebAskHandler, type FrageAnfrage } from "./chatSuche";
import { providerLabel, webTargetHost } from "./einstellungen";
import { useWebEinstellungen } from "./useWebEinstellungen";
import "./websuche.css";

export function WebAskDialog() {
    const r = useWebEinstellungen();
    const [anfrage, setAnfrage] = useState<FrageAnfrage | null>(null);
    const [begriff, setBegriff] = useState("");
    const [entfernt, setEntfernt] = useState(false);
    const [fehler, setFehler] = useState("");
    const [laeuft, setLaeuft] = useState(false);
    const offen = useRef<FrageAnfrage | null>(null);
    const feld = useRef<HTMLInputElement>(null);

    const schliessen = (ergebnis: Parameters<FrageAnfrage["aufloesen"]>[0]) => {
        const a = offen.current;
        offen.current = null;
        setAnfrage(null);
        setLaeuft(false);
        a?.aufloesen(ergebnis);
    };

    useEffect(() => {
        setWebAskHandler((a) => {
            void nutzerNamen().then((namen) => {
                // NB: a request that takes the place of another settles the first one with nothing.
                const vorige = offen.current;
                offen.current = a;
                vorige?.aufloesen(null);
                const sauber = cleanSearchTerm(a.begriff, namen);
                setBegriff(sauber);
                setEntfernt(sauber !== begriffGlaetten(a.begriff));
                setFehler("");
                setLaeuft(false);
                setAnfrage(a);
            });
        });
        return () => {
            setWebAskHandler(null);
            const a = offen.current;
            offen.current = null;
            a?.aufloesen(null);
        };
    }, []);

    useEffect(() => {
        if (!anfrage) return;
        feld.current?.focus();
        const taste = (e: KeyboardEvent) => {
            if (e.key !== "Escape") return;
            e.preventDefault();
            e.stopImmediatePropagation();
            schliessen(null);
        };
        window.addEventListener("keydown", taste, true);
        return () => window.removeEventListener("keydown", taste, true);
    }, [anfrage]);

    if (!anfrage) return null;
    const t = begriff.trim();
    const suchen = () => {
        if (!t || laeuft) return;
        const diese = anfrage;
        setLaeuft(true);
        setFehler("");
        runWebSearch(t).then(
            (treffer) => offen.current === diese && schliessen({ begriff: t, treffer }),
            (e: unknown) => {
                if (offen.current !== diese) return;
                setFehler(errorText(e).replace(/^Error: /, ""));
                setLaeuft(false);
            },
        );
    };

    return (
        <div className="web-frage-grund" data-fangen="">
            <div className="web-frage" role="dialog" aria-modal="true" aria-label="Websuche erlauben?">
                <h3>🌐 Im Web nachsehen?</h3>
                <p>
                    Quonda arbeitet sonst ganz lokal. Für diese eine Suche geht <strong>nur dieser Suchbegriff</strong> hinaus — an{" "}
                    <strong>{providerLabel(r.anbieter)}</strong>
                    {r.anbieter !== "wikipedia" && ` (${webTargetHost(r)})`}. Kein Chat, kein Gedächtnis, kein Profil, keine Datei.
                </p>
                <label className="web-feld">
                    <span>Suchbegriff (Du kannst ihn ändern)</span>
                    <input
                        ref={feld}
                        type="text"
                        value={begriff}
                        maxLength={BEGRIFF_MAX}
                        spellCheck={false}
                        onChange={(e) => setBegriff(e.target.value)}
                        onKeyDown={(e) => {
                            if (e.key === "Enter") {
                                e.preventDefault();
                                suchen();
                            }
                        }}
                    />
                </label>
                {entfernt && <p className="web-hinweis">Persönliche Angaben (Name, Adresse, Nummer) habe ich aus dem Begriff genommen.</p>}
                {fehler && (
                    <p className="web-fehler" role="alert">
                        {fehler}
                    </p>
                )}
                <div className="web-knoepfe">
                    <button className="haupt" disabled={laeuft || !t} onClick={suchen}>
                        {laeuft ? "Suche läuft …" : "Suchen"}
                    </button>
                    <button disabled={laeuft} onClick={() => schliessen(null)}>
                        Nein, lieber lokal
                    </button>
                </div>
                <p className="web-klein">Jede Suche steht danach im Protokoll „Was ging raus“ (Einstellungen → Websuche). Die Antwort trägt eine Quellenzeile.</p>
            </div>
        </div>
    );
}
