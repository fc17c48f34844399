-- The onboarding point becomes „Über dich“.
UPDATE orbit_nodes SET label = 'Über dich', icon = '👤' WHERE id = 'n-set-onboarding';
