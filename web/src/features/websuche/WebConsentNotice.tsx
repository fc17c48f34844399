// The notice on the transfer of the search term to the chosen provider, with the user's consent or refusal.
import { webEmpfaenger, type Anbieter } from "./einstellungen";

const NICHT_ZERTIFIZIERT =
    " Dieser Empfänger ist nicht unter dem EU-US Data Privacy Framework zertifiziert. Es gibt für ihn also weder einen Angemessenheitsbeschluss der EU noch Standardvertragsklauseln.";

export function WebConsentNotice({ anbieter, onJa, onNein }: { anbieter: Exclude<Anbieter, "aus">; onJa: () => void; onNein: () => void }) {
    return (
        <div className="web-einwilligung" role="alertdialog" aria-label="Hinweis zur Websuche">
            <h4>Bevor die Websuche angeht</h4>
            <p>
                Bei jeder Suche gehen der Suchbegriff und Deine IP-Adresse an {webEmpfaenger[anbieter]}.
                {anbieter !== "searxng" && NICHT_ZERTIFIZIERT}
            </p>
            <p>
                <strong>Das Risiko:</strong> In den USA ist der Schutz Deiner Daten nicht so hoch wie in der EU. Behörden können dort unter Umständen auf
                die Daten zugreifen, und Du hast nicht dieselben Rechte und Rechtsbehelfe.
            </p>
            <p>
                Quonda schickt nur den bereinigten Suchbegriff, nie Chats, Namen oder Dein Gedächtnis, und jede Suche steht im Protokoll „Was ging raus“.
                Mit „Einverstanden“ willigst Du ausdrücklich in diese Übermittlung ein (Art. 49 Abs. 1 lit. a DSGVO). Widerrufen kannst Du jederzeit, indem
                Du die Websuche wieder ausschaltest.
            </p>
            <div className="web-knoepfe">
                <button onClick={onNein}>Abbrechen</button>
                <button className="haupt" onClick={onJa}>
                    Einverstanden
                </button>
            </div>
        </div>
    );
}
