-- A node may open a chat of its own.
ALTER TABLE orbit_nodes ADD COLUMN conversation_id TEXT REFERENCES conversations (id);
