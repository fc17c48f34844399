-- Starting over becomes the profiles point.
UPDATE orbit_nodes SET label = 'Profile', icon = '👥' WHERE id = 'n-set-restart';
