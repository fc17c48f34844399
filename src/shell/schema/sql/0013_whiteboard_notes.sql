-- Sticky notes on the whiteboard of an area.
CREATE TABLE whiteboard_notes (
    id TEXT PRIMARY KEY,
    node_id TEXT NOT NULL,
    x REAL NOT NULL DEFAULT 60,
    y REAL NOT NULL DEFAULT 60,
    w REAL NOT NULL DEFAULT 200,
    h REAL NOT NULL DEFAULT 160,
    color TEXT NOT NULL DEFAULT 'yellow',
    text TEXT NOT NULL DEFAULT '',
    z INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_whiteboard_notes_node ON whiteboard_notes (node_id);
