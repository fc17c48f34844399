-- A generated cover picture per node.
ALTER TABLE orbit_nodes ADD COLUMN cover_path TEXT;
