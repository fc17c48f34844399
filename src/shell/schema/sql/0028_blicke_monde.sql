-- Glances become moons of the screenshot point.
UPDATE orbit_nodes SET parent_id = 'n-ctx-screenshot' WHERE parent_id = 'n-kontext' AND tag = 'Blick';
