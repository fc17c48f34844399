-- An optional kind of area, shown to the user and given to the assistant as a hint.
ALTER TABLE orbit_nodes ADD COLUMN tag TEXT;
