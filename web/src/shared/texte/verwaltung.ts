// Texts of the screens that look after the user's data: the vault and its guard, the profiles, the removal
// of the application's data and the persona panel's own lines. German and English side by side.
const TEXTE: readonly [string, string, string][] = [
    ["tw.label", "Wiederherstellungsschlüssel", "Recovery key"],
    ["tw.titel", "Deine Daten sind verschlüsselt", "Your data is encrypted"],
    [
        "tw.text",
        "Auf diesem Rechner fehlt der Schlüssel (neuer Rechner, zurückgesetzter Schlüsselbund des Systems). Gib deinen Wiederherstellungsschlüssel ein.",
        "This computer lacks the key (a new computer, or the system's keyring was reset). Enter your recovery key.",
    ],
    ["tw.oeffnen", "Öffnen", "Open"],

    ["vs.titel", "Daten verschlüsseln", "Encrypt data"],
    ["vs.jetzt", "Deine Daten sind jetzt verschlüsselt.", "Your data is now encrypted."],
    [
        "vs.aufhebenFrage",
        "Verschlüsselung aufheben? Die Datenbank liegt danach wieder lesbar auf der Platte (geschützt nur noch über die Festplattenverschlüsselung und dein Benutzerkonto).",
        "Remove the encryption? The database then lies readable on the disk again (protected only by the disk encryption and your user account).",
    ],
    ["vs.aufheben", "Verschlüsselung aufheben", "Remove the encryption"],
    ["vs.aufgehoben", "Verschlüsselung aufgehoben.", "Encryption removed."],
    [
        "vs.an",
        "✓ Die Daten dieses Profils sind verschlüsselt (SQLCipher). Der Schlüssel liegt im Schlüsselbund des Systems; mit dem Wiederherstellungsschlüssel kommst du auch auf einem neuen Rechner an sie heran. Bilder, Töne und Videos sind normale Dateien — die schützt die Festplattenverschlüsselung.",
        "✓ This profile's data is encrypted (SQLCipher). The key lies in the system's keyring; with the recovery key you reach the data on a new computer too. Pictures, sounds and videos are ordinary files — the disk encryption protects those.",
    ],
    [
        "vs.aus",
        "Chats, Erinnerungen, Notizen und Inseln dieses Profils liegen heute lesbar in einer Datei — geschützt über dein Benutzerkonto und die Festplattenverschlüsselung. Mit Verschlüsselung ist die Datei ohne Schlüssel unlesbar, auch in Backups. Im Alltag merkst du davon nichts.",
        "Chats, memories, notes and islands of this profile lie readable in a file today — protected by your user account and the disk encryption. With encryption the file cannot be read without the key, in backups too. In everyday use you notice nothing of it.",
    ],
    ["vs.vorbereiten", "Daten verschlüsseln …", "Encrypt data …"],
    ["vs.schluessel", "Dein Wiederherstellungsschlüssel.", "Your recovery key."],
    [
        "vs.schluesselText",
        "Schreib ihn ab, druck ihn aus oder leg ihn in deinen Passwortmanager — ohne ihn sind deine Daten auf einem neuen Rechner verloren. Quonda zeigt ihn nur jetzt.",
        "Write it down, print it or put it in your password manager — without it your data is lost on a new computer. Quonda shows it only now.",
    ],
    ["vs.kopieren", "Kopieren", "Copy"],
    ["vs.kopiert", "Kopiert ✓", "Copied ✓"],
    ["vs.drucken", "Drucken", "Print"],
    ["vs.abtippen", "Zur Bestätigung abtippen (Groß/klein und Striche egal):", "Type it to confirm (case and dashes do not matter):"],
    ["vs.laeuft", "Verschlüssele …", "Encrypting …"],
    ["vs.einschalten", "Jetzt verschlüsseln", "Encrypt now"],

    [
        "pf.neuFrage",
        "Profil „{name}“ anlegen? Quonda startet dafür neu und beginnt ganz frisch mit der Einführung — ohne Inseln und Erinnerungen. Dein jetziges Profil bleibt unverändert erhalten.",
        "Create the profile “{name}”? Quonda restarts for it and begins quite fresh with the introduction — without islands or memories. Your current profile stays as it is.",
    ],
    ["pf.zeile", "Profile", "Profiles"],
    ["pf.zeileKnopf", "Profile (Gast, Test, Familie)", "Profiles (guest, test, family)"],
    ["pf.neuTitel", "Neues Profil", "New profile"],
    ["pf.wechselnFrage", "Zu „{name}“ wechseln? Quonda startet dafür neu.", "Switch to “{name}”? Quonda restarts for it."],
    ["pf.wechselnTitel", "Profil wechseln", "Switch profile"],
    [
        "pf.loeschenFrage",
        "Profil „{name}“ endgültig löschen? Alle seine Inseln, Chats, Bilder und Erinnerungen sind danach weg.",
        "Delete the profile “{name}” for good? All its islands, chats, pictures and memories are gone afterwards.",
    ],
    ["pf.loeschenTitel", "Profil löschen", "Delete profile"],
    [
        "pf.hinweis",
        "Jedes Profil ist ein eigener Mensch für Quonda: eigene Inseln, Chats und Erinnerungen. Ein neues beginnt ganz frisch mit der Einführung — gut für Gäste, Familie oder zum Testen. Installierte Modelle und Stimmen gelten für alle.",
        "Every profile is a person of its own for Quonda: its own islands, chats and memories. A new one begins quite fresh with the introduction — good for guests, family or testing. Installed models and voices apply to all.",
    ],
    ["pf.geoeffnet", "geöffnet", "open"],
    ["pf.oeffnen", "Öffnen", "Open"],
    ["pf.loeschen", "Löschen", "Delete"],
    ["pf.platzhalter", "Name des neuen Profils, z. B. Gast", "Name of the new profile, e.g. Guest"],
    ["pf.anlegen", "Neues Profil anlegen und öffnen", "Create and open a new profile"],
    ["pf.einfuehrung", "Nur die Einführung wiederholen (Inseln bleiben)", "Repeat only the introduction (islands stay)"],
    ["pf.erstAnderes", "Zum Löschen dieses Profils erst ein anderes öffnen.", "To delete this profile, open another one first."],

    ["ent.titel", "Quonda vollständig entfernen", "Remove Quonda completely"],
    ["ent.knopf", "Quonda vollständig entfernen …", "Remove Quonda completely …"],
    ["ent.sucht", "Suche Quondas Daten …", "Looking for Quonda's data …"],
    [
        "ent.hinweis",
        "Hier liegen Quondas Daten. Was du abhakst, kommt in den Papierkorb — nichts wird endgültig gelöscht. Danach beendet sich Quonda.",
        "This is where Quonda's data lies. What you tick goes to the Trash — nothing is deleted for good. Quonda quits afterwards.",
    ],
    ["ent.papierkorb", "In den Papierkorb und beenden", "Move to the Trash and quit"],
    [
        "ent.frage",
        "{n} Orte ({groesse}) in den Papierkorb legen und Quonda beenden? Deine Inseln, Chats und Bilder sind dann aus Quonda verschwunden — aus dem Papierkorb lassen sie sich zurückholen, bis du ihn leerst.",
        "Move {n} places ({groesse}) to the Trash and quit Quonda? Your islands, chats and pictures are then gone from Quonda — you can get them back from the Trash until you empty it.",
    ],
    // The native side names the data locations in German; these are their English names.
    ["list.datenort.deine-inseln-chats-bilder-toene-videos-studio-und-stimmen", "Deine Inseln, Chats, Bilder, Töne, Videos, Studio und Stimmen", "Your islands, chats, pictures, sounds, videos, Studio and voices"],
    ["list.datenort.einstellungen", "Einstellungen", "Settings"],
    ["list.datenort.lokale-daten-windows-browser-speicher-der-app", "Lokale Daten (Windows: Browser-Speicher der App)", "Local data (Windows: the app's browser storage)"],
    ["list.datenort.zwischenspeicher", "Zwischenspeicher", "Cache"],
    ["list.datenort.protokolle", "Protokolle", "Logs"],
    ["list.datenort.browser-speicher-der-app", "Browser-Speicher der App", "The app's browser storage"],
    ["list.datenort.sicherung-einer-frueheren-einrichtung", "Sicherung einer früheren Einrichtung", "Backup of an earlier installation"],
    ["list.datenort.sprachmodelle-von-ollama-auch-andere-programme-koennen-sie-nutzen", "Sprachmodelle von Ollama — auch andere Programme können sie nutzen", "Ollama's language models — other programs can use them too"],

    ["rl.hinweis", "Daten, KI-Hinweis und Lizenzen der Modelle", "Data, the AI notice and the models' licences"],
    ["rl.knopf", "Transparenz & Rechtliches", "Transparency & legal"],

    ["pp.werIstDas", "Wer ist das?", "Who is this?"],
    ["pp.fakten", "Sachfragen gleich beantworten", "Answer factual questions alike"],
    [
        "pp.faktenNotiz",
        "Alle Figuren nutzen dasselbe Sprachmodell. Die Persönlichkeit ändert Ton, Schwerpunkt und Rückfragen — nicht die Fakten. Ist das an, geben bei Wissens- und Sachfragen alle Figuren inhaltlich dieselbe Antwort, nur in ihrem Ton. Gilt für alle Figuren.",
        "All figures use the same language model. The personality changes tone, focus and follow-up questions — not the facts. With this on, all figures give the same answer in substance to questions of knowledge and fact, each in its own tone. Applies to all figures.",
    ],
    ["pp.auspraegung", "Ausprägung dieser Figur", "How strongly this figure shows"],
    ["pp.stufe0", "Dezent", "Subtle"],
    ["pp.stufe0.d", "Sachlich und neutral; der Charakter zeigt sich höchstens in einem Wort.", "Matter-of-fact and neutral; the character shows in a word at most."],
    ["pp.stufe1", "Normal", "Normal"],
    ["pp.stufe1.d", "So, wie die Figur gedacht ist.", "As the figure is meant to be."],
    ["pp.stufe2", "Stark", "Strong"],
    ["pp.stufe2.d", "Der Charakter bestimmt Ton und Schwerpunkt deutlich.", "The character clearly sets the tone and the focus."],
    ["pp.ergaenzung", "Eigene Ergänzung, zum Beispiel „Antworte besonders kurz“", "An addition of your own, for example “Answer especially briefly”"],
    ["pp.bearbeiten", "Diese Figur bearbeiten", "Edit this figure"],
    ["pp.importieren", "Figur importieren", "Import a figure"],
    ["pp.stimme", "Stimme", "Voice"],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => Object.fromEntries(TEXTE.map((z) => [z[0], z[spalte]]));

export const verwaltungDe = tabelle(1);
export const verwaltungEn = tabelle(2);
