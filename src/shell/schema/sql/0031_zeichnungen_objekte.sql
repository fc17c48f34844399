-- Every freehand stroke becomes a drawing object with a placement on its board. The points stay as they are;
-- the view subtracts the origin when it draws them. Only strokes whose points are a JSON array with at least
-- one numeric [x, y] pair are converted: an empty or malformed stroke has no box and stays behind in the old
-- table, which is kept, so that it can never keep the database from loading.
CREATE TEMP VIEW strich_grenzen AS
SELECT s.id AS id,
    min(json_extract(p.value, '$[0]')) AS min_x,
    min(json_extract(p.value, '$[1]')) AS min_y,
    max(json_extract(p.value, '$[0]')) AS max_x,
    max(json_extract(p.value, '$[1]')) AS max_y
FROM main.whiteboard_strokes AS s,
    json_each(CASE WHEN json_valid(s.points) THEN CASE json_type(s.points) WHEN 'array' THEN s.points END END) AS p
WHERE p.type = 'array'
  AND json_type(p.value, '$[0]') IN ('integer', 'real')
  AND json_type(p.value, '$[1]') IN ('integer', 'real')
GROUP BY s.id;

INSERT INTO objects (id, kind, text, path, meta, created_at, updated_at)
SELECT s.id, 'drawing', '', NULL,
    json_object(
        'points', json(s.points),
        'strokeWidth', s.width,
        'originX', g.min_x,
        'originY', g.min_y,
        'naturalW', max(g.max_x - g.min_x, 1),
        'naturalH', max(g.max_y - g.min_y, 1)),
    s.created_at, s.created_at
FROM whiteboard_strokes AS s
JOIN strich_grenzen AS g ON g.id = s.id
WHERE true
ON CONFLICT DO NOTHING;

INSERT INTO placements (id, object_id, view_kind, view_id, x, y, w, h, z, color, created_at)
SELECT lower(hex(randomblob(16))), s.id, 'board', s.node_id, g.min_x, g.min_y,
    max(g.max_x - g.min_x, 1), max(g.max_y - g.min_y, 1), s.z, s.color, s.created_at
FROM whiteboard_strokes AS s
JOIN strich_grenzen AS g ON g.id = s.id
WHERE true
ON CONFLICT DO NOTHING;

DROP VIEW strich_grenzen;
