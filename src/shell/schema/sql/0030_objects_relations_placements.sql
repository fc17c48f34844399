-- Content, meaning and display kept apart: every note and picture of a whiteboard becomes an object with a
-- placement on its board, every connection a relation. The old ids become object ids, so the relations point
-- at the right objects as they are. The old tables stay as they are.
CREATE TABLE objects (
    id TEXT PRIMARY KEY,
    kind TEXT NOT NULL,
    text TEXT NOT NULL DEFAULT '',
    path TEXT,
    meta TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    updated_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_objects_kind ON objects (kind);

CREATE TABLE relations (
    id TEXT PRIMARY KEY,
    from_id TEXT NOT NULL,
    to_id TEXT NOT NULL,
    kind TEXT NOT NULL,
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);

CREATE INDEX idx_relations_from ON relations (from_id);
CREATE INDEX idx_relations_to ON relations (to_id);

CREATE TABLE placements (
    id TEXT PRIMARY KEY,
    object_id TEXT NOT NULL,
    view_kind TEXT NOT NULL,
    view_id TEXT NOT NULL,
    x REAL NOT NULL DEFAULT 0,
    y REAL NOT NULL DEFAULT 0,
    w REAL NOT NULL DEFAULT 210,
    h REAL NOT NULL DEFAULT 170,
    rotation REAL NOT NULL DEFAULT 0,
    z INTEGER NOT NULL DEFAULT 0,
    color TEXT,
    visible INTEGER NOT NULL DEFAULT 1,
    group_id TEXT,
    props TEXT NOT NULL DEFAULT '{}',
    created_at TEXT NOT NULL DEFAULT (datetime('now')),
    UNIQUE (object_id, view_kind, view_id)
);

CREATE INDEX idx_placements_view ON placements (view_kind, view_id);
CREATE INDEX idx_placements_object ON placements (object_id);

INSERT INTO objects (id, kind, text, path, created_at, updated_at)
SELECT id, 'note', text, NULL, created_at, created_at FROM whiteboard_notes WHERE true
ON CONFLICT DO NOTHING;

INSERT INTO objects (id, kind, text, path, created_at, updated_at)
SELECT id, 'image', '', path, created_at, created_at FROM whiteboard_images WHERE true
ON CONFLICT DO NOTHING;

INSERT INTO placements (id, object_id, view_kind, view_id, x, y, w, h, z, color, group_id, created_at)
SELECT lower(hex(randomblob(16))), id, 'board', node_id, x, y, w, h, z, color, group_id, created_at
FROM whiteboard_notes WHERE true
ON CONFLICT DO NOTHING;

INSERT INTO placements (id, object_id, view_kind, view_id, x, y, w, h, z, color, group_id, created_at)
SELECT lower(hex(randomblob(16))), id, 'board', node_id, x, y, w, h, z, NULL, group_id, created_at
FROM whiteboard_images WHERE true
ON CONFLICT DO NOTHING;

INSERT INTO relations (id, from_id, to_id, kind, created_at)
SELECT id, from_id, to_id, 'verbunden_mit', created_at FROM whiteboard_connections WHERE true
ON CONFLICT DO NOTHING;
