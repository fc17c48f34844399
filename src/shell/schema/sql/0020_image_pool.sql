-- The user's own photos as a picture source, with a caption by the vision model.
CREATE TABLE image_pool (
    id TEXT PRIMARY KEY,
    path TEXT NOT NULL,
    caption TEXT NOT NULL DEFAULT '',
    created_at TEXT NOT NULL DEFAULT (datetime('now'))
);
