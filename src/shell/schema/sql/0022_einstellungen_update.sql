-- A settings point that looks for updates.
INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-set-update', 'n-einstellungen', 'Nach Updates schauen', 'action-update', '⬆️', 'gold', 5)
ON CONFLICT DO NOTHING;
