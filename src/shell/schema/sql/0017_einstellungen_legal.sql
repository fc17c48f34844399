-- A settings point for transparency and legal notes.
INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position)
VALUES ('n-set-legal', 'n-einstellungen', 'Transparenz & Recht', 'action-legal', '⚖️', 'gold', 3)
ON CONFLICT DO NOTHING;
