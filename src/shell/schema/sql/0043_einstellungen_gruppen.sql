-- The settings become six fixed groups; the interface reads a group's number from the end of its id.
UPDATE orbit_nodes SET label = 'Sprechen & Modelle', position = 0 WHERE id = 'n-set-sprechen';
UPDATE orbit_nodes SET label = 'Malen & Bilder', position = 1 WHERE id = 'n-set-studio';

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-set-g3', 'n-einstellungen', 'Figur & Aussehen', 'action-gruppe', '🧑', 'gold', 2)
ON CONFLICT DO NOTHING;

UPDATE orbit_nodes SET label = 'Du & Profile', type = 'action-gruppe', icon = '👤', position = 3
WHERE id = 'n-set-onboarding';
UPDATE orbit_nodes SET label = 'Privatsphäre & Außenwelt', type = 'action-gruppe', icon = '🔒', position = 4
WHERE id = 'n-set-sync';
UPDATE orbit_nodes SET label = 'System', type = 'action-gruppe', icon = '⚙️', position = 5
WHERE id = 'n-set-update';

UPDATE orbit_nodes SET id = 'n-set-g4' WHERE id = 'n-set-onboarding';
UPDATE orbit_nodes SET id = 'n-set-g5' WHERE id = 'n-set-sync';
UPDATE orbit_nodes SET id = 'n-set-g6' WHERE id = 'n-set-update';

DELETE FROM orbit_nodes WHERE id = 'n-set-legal' AND parent_id = 'n-einstellungen';
DELETE FROM orbit_nodes WHERE id = 'n-set-tidy' AND parent_id = 'n-einstellungen';
DELETE FROM orbit_nodes WHERE id = 'n-set-restart' AND parent_id = 'n-einstellungen';
