-- The playground becomes an island of its own with a chat history.
INSERT INTO conversations (id, title) VALUES ('c-spielwiese', 'Spielwiese')
ON CONFLICT DO NOTHING;

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position, conversation_id, tag)
VALUES ('n-spielwiese', NULL, 'Spielwiese', 'branch', '🎮', 'gold', 7, 'c-spielwiese', 'Spielwiese')
ON CONFLICT DO NOTHING;
