-- Freehand strokes on the whiteboard of an area; points is a JSON array of [x, y] pairs.
CREATE TABLE whiteboard_strokes (
    id TEXT PRIMARY KEY,
    node_id TEXT NOT NULL,
    color TEXT NOT NULL DEFAULT '#ff3b30',
    width REAL NOT NULL DEFAULT 3,
    points TEXT NOT NULL DEFAULT '[]',
    z INTEGER NOT NULL DEFAULT 0,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_whiteboard_strokes_node ON whiteboard_strokes (node_id);
