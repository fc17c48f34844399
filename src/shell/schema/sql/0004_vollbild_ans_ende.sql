-- The full-screen world moves to the end of the ring.
UPDATE orbit_nodes SET position = 90 WHERE id = 'n-vollbild';
