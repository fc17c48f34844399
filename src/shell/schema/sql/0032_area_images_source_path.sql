-- The user's photo a gallery picture was painted from.
ALTER TABLE area_images ADD COLUMN source_path TEXT;
