-- An onboarding point heads the settings.
INSERT INTO orbit_nodes (id, parent_id, label, type, icon, color, position) VALUES
    ('n-set-onboarding', 'n-einstellungen', 'Onboarding', 'action-onboarding', '🧬', 'gold', 0);

UPDATE orbit_nodes SET position = 1 WHERE id = 'n-set-studio';
UPDATE orbit_nodes SET position = 2 WHERE id = 'n-set-restart';
