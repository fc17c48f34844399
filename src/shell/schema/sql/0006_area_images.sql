-- The picture gallery of an area.
CREATE TABLE area_images (
    id TEXT PRIMARY KEY,
    node_id TEXT NOT NULL,
    path TEXT NOT NULL,
    prompt TEXT,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_area_images_node ON area_images (node_id, created_at);
