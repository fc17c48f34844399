-- Groups of notes and pictures, and connections between them.
ALTER TABLE whiteboard_notes ADD COLUMN group_id TEXT;
ALTER TABLE whiteboard_images ADD COLUMN group_id TEXT;

CREATE TABLE whiteboard_connections (
    id TEXT PRIMARY KEY,
    node_id TEXT NOT NULL,
    from_id TEXT NOT NULL,
    to_id TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_whiteboard_connections_node ON whiteboard_connections (node_id);
