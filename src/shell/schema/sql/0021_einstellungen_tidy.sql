-- A settings point for tidying the navigation.
INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-set-tidy', 'n-einstellungen', 'Navigation aufräumen', 'action-tidy', '🧭', 'gold', 4)
ON CONFLICT DO NOTHING;
