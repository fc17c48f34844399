-- Islands the onboarding put on the start island move to the user's own topics.
UPDATE orbit_nodes
SET parent_id = 'n-meine-themen'
WHERE parent_id = 'n-startinsel'
  AND type = 'branch'
  AND id NOT IN ('n-ideenfeuer', 'n-ideenpalast', 'n-universum', 'n-studio');
