-- The vision model's description of a gallery picture, for searching the gallery.
ALTER TABLE area_images ADD COLUMN description TEXT;
