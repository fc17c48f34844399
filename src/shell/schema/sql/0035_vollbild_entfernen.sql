-- The full-screen world leaves the navigation.
DELETE FROM orbit_nodes WHERE id = 'n-vollbild';
