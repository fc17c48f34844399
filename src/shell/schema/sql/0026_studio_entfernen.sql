-- The studio corner goes; the greetings move into the chats the example areas really show, dated two days
-- back so that they come before anything the user wrote.
DELETE FROM messages
WHERE conversation_id = (SELECT conversation_id FROM orbit_nodes WHERE id = 'n-studio');

DELETE FROM orbit_nodes WHERE id = 'n-studio';

INSERT INTO messages (id, conversation_id, role, content, created_at, speaker)
SELECT 'm-tut2-start', n.conversation_id, 'assistant',
    'Willkommen auf deiner Startinsel! 🏝️'
    || char(10, 10) || 'Das hier ist ein Beispiel-Bereich — schau dich ruhig um. Die drei Punkte um mich herum zeigen dir, wie unterschiedlich ein Bereich sein kann: ein Ort für rohe Ideen, einer zum Behalten, einer für das Große.'
    || char(10, 10) || 'Jeder Bereich hat einen eigenen Chat, ein eigenes Whiteboard und eine eigene Bildergalerie. Neue legst du über den ＋-Punkt an.'
    || char(10, 10) || 'Deine eigenen Themen aus dem Onboarding liegen nebenan unter „Meine Themen" 🎯',
    datetime('now', '-2 days'), 'quonda'
FROM orbit_nodes AS n
WHERE n.id = 'n-startinsel'
  AND n.conversation_id IS NOT NULL
  AND NOT EXISTS (
      SELECT 1 FROM messages AS m WHERE m.conversation_id = n.conversation_id AND m.id GLOB 'm-tut2-*');

INSERT INTO messages (id, conversation_id, role, content, created_at, speaker)
SELECT 'm-tut2-feuer', n.conversation_id, 'assistant',
    'Das Ideenfeuer 🔥 — hier darf alles roh sein.'
    || char(10, 10) || 'Schreib mir einfach, was dir durch den Kopf geht. Kein Sortieren, kein Formulieren. Wenn du magst, öffne das Whiteboard (📌) und wirf Zettel hin — beim Ordnen helfe ich dir später.'
    || char(10, 10) || 'Probier mal: Erzähl mir eine Idee, an der du gerade herumdenkst.',
    datetime('now', '-2 days'), 'quonda'
FROM orbit_nodes AS n
WHERE n.id = 'n-ideenfeuer'
  AND n.conversation_id IS NOT NULL
  AND NOT EXISTS (
      SELECT 1 FROM messages AS m WHERE m.conversation_id = n.conversation_id AND m.id GLOB 'm-tut2-*');

INSERT INTO messages (id, conversation_id, role, content, created_at, speaker)
SELECT 'm-tut2-palast', n.conversation_id, 'assistant',
    'Der Gedankenpalast 🏰 — dein Ort zum Behalten.'
    || char(10, 10) || 'Was hier landet, findest du wieder: über die Suche (Strg+K) oder indem du mich fragst. Ich schaue in allen deinen Bereichen nach und sage dir, wo etwas steht.'
    || char(10, 10) || 'Leg etwas ab, das du nicht vergessen willst — und frag mich in ein paar Tagen danach.',
    datetime('now', '-2 days'), 'quonda'
FROM orbit_nodes AS n
WHERE n.id = 'n-ideenpalast'
  AND n.conversation_id IS NOT NULL
  AND NOT EXISTS (
      SELECT 1 FROM messages AS m WHERE m.conversation_id = n.conversation_id AND m.id GLOB 'm-tut2-*');

INSERT INTO messages (id, conversation_id, role, content, created_at, speaker)
SELECT 'm-tut2-uni', n.conversation_id, 'assistant',
    'Mein Universum 🌌 — der Bereich für das Große.'
    || char(10, 10) || 'Träume, Pläne, das Übergeordnete. Bereiche wachsen übrigens: Wenn wir hier länger reden, male ich dir ein Bild dazu, das den Inhalt einfängt — es wird zum Hintergrund dieser Welt.'
    || char(10, 10) || 'Du kannst mir auch eigene Fotos geben statt KI-Bilder — unter Einstellungen → 🖼 Bild-Quelle.',
    datetime('now', '-2 days'), 'quonda'
FROM orbit_nodes AS n
WHERE n.id = 'n-universum'
  AND n.conversation_id IS NOT NULL
  AND NOT EXISTS (
      SELECT 1 FROM messages AS m WHERE m.conversation_id = n.conversation_id AND m.id GLOB 'm-tut2-*');

DELETE FROM messages WHERE id GLOB 'm-tut-*';

DELETE FROM conversations
WHERE id GLOB 'c-tut-*'
  AND NOT EXISTS (SELECT 1 FROM orbit_nodes AS n WHERE n.conversation_id = conversations.id);
