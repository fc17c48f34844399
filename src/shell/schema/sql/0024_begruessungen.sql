-- Each example area gets a chat of its own with an explanatory greeting.
INSERT INTO conversations (id, title) VALUES
    ('c-tut-start', 'Startinsel'),
    ('c-tut-feuer', 'Ideenfeuer'),
    ('c-tut-palast', 'Gedankenpalast'),
    ('c-tut-uni', 'Mein Universum'),
    ('c-tut-studio', 'Studio-Ecke')
ON CONFLICT DO NOTHING;

UPDATE orbit_nodes SET conversation_id = 'c-tut-start' WHERE id = 'n-startinsel' AND conversation_id IS NULL;
UPDATE orbit_nodes SET conversation_id = 'c-tut-feuer' WHERE id = 'n-ideenfeuer' AND conversation_id IS NULL;
UPDATE orbit_nodes SET conversation_id = 'c-tut-palast' WHERE id = 'n-ideenpalast' AND conversation_id IS NULL;
UPDATE orbit_nodes SET conversation_id = 'c-tut-uni' WHERE id = 'n-universum' AND conversation_id IS NULL;
UPDATE orbit_nodes SET conversation_id = 'c-tut-studio' WHERE id = 'n-studio' AND conversation_id IS NULL;

INSERT INTO messages (id, conversation_id, role, content, speaker)
VALUES ('m-tut-start', 'c-tut-start', 'assistant',
    'Willkommen auf der Startinsel!'
    || char(10, 10) || 'Hier siehst du, wie ein Bereich aussieht: Er hat einen eigenen Chat, ein eigenes Whiteboard und eine eigene Bildergalerie.'
    || char(10, 10) || 'Schau dich in den Bereichen um mich herum um, und leg über den Plus-Punkt eigene an.',
    'quonda')
ON CONFLICT DO NOTHING;

INSERT INTO messages (id, conversation_id, role, content, speaker)
VALUES ('m-tut-feuer', 'c-tut-feuer', 'assistant',
    'Das Ideenfeuer ist der Ort für rohe Gedanken.'
    || char(10, 10) || 'Schreib einfach auf, was dir einfällt. Sortieren können wir später gemeinsam.',
    'quonda')
ON CONFLICT DO NOTHING;

INSERT INTO messages (id, conversation_id, role, content, speaker)
VALUES ('m-tut-palast', 'c-tut-palast', 'assistant',
    'Im Gedankenpalast bewahrst du auf, was bleiben soll.'
    || char(10, 10) || 'Leg hier ab, was du wiederfinden willst, und frag mich später danach.',
    'quonda')
ON CONFLICT DO NOTHING;

INSERT INTO messages (id, conversation_id, role, content, speaker)
VALUES ('m-tut-uni', 'c-tut-uni', 'assistant',
    'Mein Universum ist der Platz für das Große.'
    || char(10, 10) || 'Träume, Pläne und alles, was über den Alltag hinausgeht, haben hier Raum.',
    'quonda')
ON CONFLICT DO NOTHING;

INSERT INTO messages (id, conversation_id, role, content, speaker)
VALUES ('m-tut-studio', 'c-tut-studio', 'assistant',
    'Die Studio-Ecke ist die Werkstatt für deine Projekte.'
    || char(10, 10) || 'Hier entstehen Bilder, Töne und Videos zu dem, woran du gerade arbeitest.',
    'quonda')
ON CONFLICT DO NOTHING;
