-- Nodes can be marked as favourites.
ALTER TABLE orbit_nodes ADD COLUMN favorite INTEGER NOT NULL DEFAULT 0;
