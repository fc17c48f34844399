-- Events per area, newest first; no chat content.
CREATE TABLE chronicle (
    id TEXT PRIMARY KEY,
    node_id TEXT,
    area_label TEXT NOT NULL,
    kind TEXT NOT NULL,
    detail TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_chronicle_time ON chronicle (created_at DESC);

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-chronik', NULL, 'Chronik', 'action-chronicle', '📜', 'blue', 6)
ON CONFLICT DO NOTHING;
