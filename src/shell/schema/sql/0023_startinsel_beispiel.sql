-- The start island becomes an example area; the user's own topics get a home of their own.
UPDATE orbit_nodes
SET label = 'Gedankenpalast', parent_id = 'n-startinsel', position = 1, tag = 'Ideensammlung'
WHERE id = 'n-ideenpalast';

UPDATE orbit_nodes
SET parent_id = 'n-startinsel', position = 2, tag = 'Eigener Bereich'
WHERE id = 'n-universum';

UPDATE orbit_nodes SET tag = 'Ideensammlung' WHERE id = 'n-ideenfeuer';
UPDATE orbit_nodes SET tag = 'Projekt' WHERE id = 'n-studio';
UPDATE orbit_nodes SET position = 0 WHERE id = 'n-ideenfeuer';
UPDATE orbit_nodes SET position = 3 WHERE id = 'n-studio';

DELETE FROM orbit_nodes WHERE id = 'n-neues-projekt';
DELETE FROM orbit_nodes WHERE id = 'n-werkbank';

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position, tag)
VALUES ('n-meine-themen', 'n-inseln', 'Meine Themen', 'branch', '🎯', 'blue', 1, 'Ordner')
ON CONFLICT DO NOTHING;

UPDATE orbit_nodes SET position = 9 WHERE id = 'n-add-insel';
