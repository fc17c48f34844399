-- The settings points are named as in the settings window, with a point for speech first.
UPDATE orbit_nodes SET label = 'Malen', icon = '🖌️' WHERE id = 'n-set-studio';
UPDATE orbit_nodes SET label = 'Über Dich' WHERE id = 'n-set-onboarding';
UPDATE orbit_nodes SET label = 'Transparenz & Recht' WHERE id = 'n-set-legal';
UPDATE orbit_nodes SET label = 'Aufräumen' WHERE id = 'n-set-tidy';
UPDATE orbit_nodes SET label = 'Aktualisierungen' WHERE id = 'n-set-update';
UPDATE orbit_nodes SET label = 'Nochmal von vorn' WHERE id = 'n-set-restart';

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-set-sprechen', 'n-einstellungen', 'Sprechen', 'action-sprechen', '🧠', 'gold', 0)
ON CONFLICT DO NOTHING;

UPDATE orbit_nodes SET position = 1 WHERE id = 'n-set-studio';
UPDATE orbit_nodes SET position = 2 WHERE id = 'n-set-onboarding';
UPDATE orbit_nodes SET position = 3 WHERE id = 'n-set-legal';
UPDATE orbit_nodes SET position = 4 WHERE id = 'n-set-tidy';
UPDATE orbit_nodes SET position = 5 WHERE id = 'n-set-update';
UPDATE orbit_nodes SET position = 6 WHERE id = 'n-set-restart';
