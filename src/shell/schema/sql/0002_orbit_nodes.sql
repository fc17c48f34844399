-- The navigation tree and its first nodes.
CREATE TABLE orbit_nodes (
    id TEXT PRIMARY KEY,
    parent_id TEXT REFERENCES orbit_nodes (id),
    label TEXT NOT NULL,
    type TEXT NOT NULL,
    icon TEXT NOT NULL DEFAULT '●',
    color TEXT NOT NULL DEFAULT 'blue',
    position INTEGER NOT NULL DEFAULT 0,
    world TEXT
);

CREATE INDEX idx_orbit_parent ON orbit_nodes (parent_id, position);

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position, world) VALUES
    ('n-inseln', NULL, 'Inseln', 'branch', '🏝️', 'blue', 0, NULL),
    ('n-kontext', NULL, 'Kontext-Hilfe', 'action-context', '📖', 'blue', 1, NULL),
    ('n-einstellungen', NULL, 'Einstellungen', 'action-settings', '⚙️', 'gold', 2, NULL),
    ('n-vollbild', NULL, 'Vollbild-Welt', 'action-view', '🖥️', 'gold', 3, NULL),
    ('n-add-root', NULL, '+ Bereich', 'add', '＋', 'white', 4, NULL),
    ('n-favoriten', NULL, 'Favoriten', 'action-fav', '⭐', 'blue', 5, NULL),
    ('n-startinsel', 'n-inseln', 'Startinsel', 'branch', '🏝️', 'red', 0, 'startinsel'),
    ('n-ideenpalast', 'n-inseln', 'Ideenpalast', 'branch', '🏰', 'red', 1, 'ideenpalast'),
    ('n-universum', 'n-inseln', 'Mein Universum', 'branch', '🌌', 'red', 2, 'universum'),
    ('n-neues-projekt', 'n-inseln', 'Neues Projekt', 'branch', '🚀', 'red', 3, NULL),
    ('n-add-insel', 'n-inseln', '+ Neue Insel', 'add', '＋', 'white', 4, NULL),
    ('n-ideenfeuer', 'n-startinsel', 'Ideenfeuer', 'branch', '🔥', 'red', 0, 'startinsel-innen'),
    ('n-werkbank', 'n-startinsel', 'Projektwerkbank', 'branch', '🛠️', 'red', 1, NULL),
    ('n-studio', 'n-startinsel', 'Studio-Ecke', 'branch', '🎬', 'red', 2, NULL),
    ('n-add-start', 'n-startinsel', '+ Neuer Bereich', 'add', '＋', 'white', 3, NULL);
