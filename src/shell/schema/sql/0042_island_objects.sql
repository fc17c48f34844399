-- 3D objects the user places on the islands of the island map, in island units.
CREATE TABLE island_objects (
    id TEXT PRIMARY KEY,
    node_id TEXT NOT NULL,
    art TEXT NOT NULL,
    x REAL NOT NULL DEFAULT 0,
    z REAL NOT NULL DEFAULT 0,
    rot REAL NOT NULL DEFAULT 0,
    scale REAL NOT NULL DEFAULT 1,
    farbe TEXT,
    text TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_island_objects_node ON island_objects (node_id);
