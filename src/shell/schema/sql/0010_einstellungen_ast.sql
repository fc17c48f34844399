-- Settings become a branch with the studio and a restart point.
UPDATE orbit_nodes SET type = 'branch' WHERE id = 'n-einstellungen';

INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES
    ('n-set-studio', 'n-einstellungen', 'Quondas Studio', 'action-studio', '🎨', 'gold', 0),
    ('n-set-restart', 'n-einstellungen', 'Nochmal von vorn', 'action-restart', '🔄', 'gold', 1);
