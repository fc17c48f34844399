-- A settings point for syncing with the phone.
INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-set-sync', 'n-einstellungen', 'Handy-Sync', 'action-sync', '📱', 'gold', 6)
ON CONFLICT DO NOTHING;
