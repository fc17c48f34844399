-- Context help becomes a branch with two action points.
UPDATE orbit_nodes SET type = 'branch' WHERE id = 'n-kontext';

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES
    ('n-ctx-screenshot', 'n-kontext', 'Was sehe ich hier?', 'action-screenshot', '📸', 'blue', 0),
    ('n-ctx-pdf', 'n-kontext', 'PDF-Hilfe', 'action-pdf', '📄', 'blue', 1);
