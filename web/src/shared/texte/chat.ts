// Texts of the chat, its demo answers, the model download and the navigation's areas, German and English side
// by side.
const CHAT: readonly [string, string, string][] = [
    ["demo.hallo", "Hallo! Ich bin gerade im Demo-Modus — ich zeige Dir, wie ich arbeite, kann aber noch nicht frei denken. Dafür fehlt mir mein Sprachmodell. Probier ruhig herum: Zieh mich über den Schreibtisch, öffne eine Insel, leg einen Bereich an. Das funktioniert alles schon.", "Hello! I'm in demo mode right now — I can show you how I work, but I can't think freely yet. For that I need my language model. Feel free to look around: drag me across the desktop, open an island, create an area. All of that already works."],
    ["demo.wer", "Ich bin Quonda — kein Chatfenster, sondern eine Figur, die auf Deinem Rechner wohnt. Ich merke mir Deine Themen als Inseln, verbinde sie miteinander und denke mit, wenn Du an einem davon arbeitest. Alles bleibt hier bei Dir. Im Demo-Modus siehst Du die Oberfläche; zum Mitdenken brauche ich ein Modell.", "I'm Quonda — not a chat window but a figure that lives on your computer. I keep your topics as islands, connect them and think along when you work on one of them. Everything stays here with you. In demo mode you see the interface; to think along I need a model."],
    ["demo.modell", "Genau das fehlt mir noch. Ollama ist der Motor, der die Sprachmodelle auf Deinem Rechner laufen lässt — einmal installiert, läuft alles lokal weiter, ohne Konto und ohne Internet. Du findest den Weg unter ⚙ → Onboarding, dort steht auch, welche Modelle zu Deinem Rechner passen.", "That's exactly what I'm still missing. Ollama is the engine that runs language models on your computer — once installed, everything runs locally, without an account and without the internet. You'll find the way under ⚙ → Onboarding, which also shows which models suit your computer."],
    ["demo.insel", "So arbeite ich: Jedes Thema wird eine Insel. Was dazugehört, liegt darauf — Notizen, Bilder, Gespräche. Dasselbe Ding kann auf mehreren Inseln liegen, ohne doppelt zu existieren. Probier es aus, das geht auch im Demo-Modus: Klick auf eine Insel und leg einen Bereich an.", "This is how I work: every topic becomes an island. What belongs to it lies on it — notes, pictures, conversations. The same thing can lie on several islands without existing twice. Try it, it works in demo mode too: click an island and create an area."],
    ["demo.bild", "Bilder male ich mit einem eigenen Modell, ebenfalls auf Deinem Rechner. Im Demo-Modus geht das noch nicht — aber die Bilderbereiche kannst Du Dir schon ansehen.", "I paint pictures with a model of their own, also on your computer. That doesn't work in demo mode yet — but you can already look at the picture areas."],
    ["demo.bildAnalyse", "Ich sehe gerade Dein Bild, kann es Dir aber noch nicht beschreiben — dafür brauche ich ein echtes, bildfähiges Sprachmodell. Wähl eins unter ⚙ → Onboarding, dann schaue ich mir Bilder wirklich an.", "I can see your picture, but I can't describe it yet — for that I need a real language model that can see. Choose one under ⚙ → Onboarding, then I'll really look at pictures."],
    ["demo.daten", "Alles läuft lokal. Kein Konto, kein Abo, nichts verlässt Deinen Rechner. Wolke nur, wenn Du sie selbst einschaltest — und dann siehst Du genau, was wohin geht.", "Everything runs locally. No account, no subscription, nothing leaves your computer. Cloud only if you switch it on yourself — and then you see exactly what goes where."],
    ["demo.a1", "Im Demo-Modus kann ich Dir darauf noch nicht wirklich antworten — mir fehlt mein Sprachmodell. Was schon geht: Inseln anlegen, Bereiche ordnen, mich über den Schreibtisch ziehen. Schau Dich ruhig um.", "In demo mode I can't really answer that yet — I'm missing my language model. What already works: creating islands, sorting areas, dragging me across the desktop. Have a look around."],
    ["demo.a2", "Das würde ich gern beantworten, aber dafür brauche ich ein Modell. Unter ⚙ → Onboarding zeige ich Dir, welche auf Deinen Rechner passen — die kleinste Fassung ist schnell geladen.", "I'd love to answer that, but I need a model for it. Under ⚙ → Onboarding I'll show you which ones suit your computer — the smallest one downloads quickly."],
    ["demo.a3", "Noch bin ich stumm. Die Oberfläche gehört Dir aber schon ganz: Probier die Übersicht, das Whiteboard und die Inseln aus. Wenn Dir etwas fehlt, merk es Dir — genau das wollen meine Macher hören.", "I'm still mute. But the interface is all yours already: try the overview, the whiteboard and the islands. If something is missing, make a note of it — that's exactly what my makers want to hear."],

    ["ollama.pull.success", "Fertig!", "Done!"],
    ["ollama.pull.manifest", "Bereitet den Download vor …", "Preparing the download …"],
    ["ollama.pull.verify", "Prüft die heruntergeladene Datei …", "Checking the downloaded file …"],
    ["ollama.pull.write", "Schließt den Download ab …", "Finishing the download …"],
    ["ollama.pull.cleanup", "Räumt auf …", "Tidying up …"],
    ["ollama.pull.layer", "Lädt Modell-Daten …", "Loading model data …"],

    ["msg.noBrain", "Ich erreiche mein Gehirn gerade nicht. Läuft Ollama? Starte es und versuch es nochmal.", "I can't reach my brain right now. Is Ollama running? Start it and try again."],

    ["chat.whatIsThis", "Was ist auf diesem Bild zu sehen?", "What can be seen in this picture?"],
    ["chat.toOldest", "Zur ersten Nachricht", "To the first message"],
    ["chat.toNewest", "Zur neuesten Nachricht", "To the newest message"],
    ["chat.noQuestions", "Noch keine Fragen.", "No questions yet."],
    ["chat.pastedImage", "Eingefügtes Bild", "Pasted picture"],
    ["chat.removeImage", "Bild entfernen", "Remove picture"],
    ["chat.screenshotLong", "Quonda schaut auf Deinen Bildschirm", "Quonda looks at your screen"],
    ["chat.status.online", "● {model}", "● {model}"],
    ["chat.status.demo", "● Demo-Modus", "● Demo mode"],
    ["chat.status.loading", "● Verbindet …", "● Connecting …"],
    ["chat.columnsOff", "Seitenspalten ausblenden", "Hide side columns"],
    ["chat.columnsOn", "Seitenspalten einblenden", "Show side columns"],
    ["chat.find", "Im Chat suchen  (Strg+F) — über alle Inseln sucht Ziru (Strg+K)", "Search the chat  (Ctrl+F) — Ziru searches all islands (Ctrl+K)"],
    ["chat.findPlaceholder", "Im Chat suchen …", "Search the chat …"],
    ["chat.findOf", "{i} von {n}", "{i} of {n}"],
    ["chat.findNone", "kein Treffer", "no match"],
    ["chat.findPrev", "Vorheriger Treffer (Umschalt+Enter)", "Previous match (Shift+Enter)"],
    ["chat.findNext", "Nächster Treffer (Enter)", "Next match (Enter)"],
    ["chat.findClose", "Schließen (Esc)", "Close (Esc)"],
    ["chat.fullOff", "Chat wieder als Fenster", "Chat as a window again"],
    ["chat.memoryFrom", "🧠 aus:", "🧠 from:"],
    ["chat.minimize", "Chat verkleinern", "Minimise the chat"],
    ["msg.welcome", "Willkommen in „{name}\"! Was soll als Erstes hier rein?", "Welcome to “{name}”! What should go in here first?"],
    ["msg.welcomeTag", "Willkommen in „{name}\" — dein neuer Bereich ({tag}). Was soll als Erstes hier rein?", "Welcome to “{name}” — your new area ({tag}). What should go in here first?"],
    ["msg.tidied", "🧭 Ich habe die Navigation aufgeräumt — alle Punkte sitzen wieder an ihrem Platz.", "🧭 I tidied up the navigation — every point is back in its place."],
    ["del.really", "Wirklich löschen?", "Really delete?"],
    ["area.deleteHint", "Unterbereiche werden mit entfernt. Die Chats bleiben in der Datenbank erhalten.", "Sub-areas are removed too. The chats stay in the database."],
    ["area.color", "Farbe:", "Colour:"],
    ["side.dragMove", "{label} — klicken öffnet, ziehen zieht um", "{label} — click to open, drag to move"],
    ["side.collapse", "Zuklappen", "Collapse"],
    ["side.expand", "Aufklappen", "Expand"],
    ["wb.toFront", "Nach vorne", "Forward"],
    ["wb.toBack", "Nach hinten", "Back"],
    ["wb.chatFull", "Chat auf volle Größe", "Chat at full size"],
];

const tabelle = (spalte: 1 | 2): Record<string, string> => Object.fromEntries(CHAT.map((z) => [z[0], z[spalte]]));

export const chatDe = tabelle(1);
export const chatEn = tabelle(2);
