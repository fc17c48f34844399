-- Pictures on the whiteboard of an area.
CREATE TABLE whiteboard_images (
    id TEXT PRIMARY KEY,
    node_id TEXT NOT NULL,
    path TEXT NOT NULL,
    x REAL NOT NULL DEFAULT 80,
    y REAL NOT NULL DEFAULT 80,
    w REAL NOT NULL DEFAULT 260,
    h REAL NOT NULL DEFAULT 200,
    z INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_whiteboard_images_node ON whiteboard_images (node_id);
