-- The islands get their default background picture on record.
UPDATE orbit_nodes SET world = 'universum' WHERE id = 'n-inseln' AND world IS NULL;
