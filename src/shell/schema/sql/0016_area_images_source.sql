-- Where a gallery picture came from: generated, imported or a screenshot.
ALTER TABLE area_images ADD COLUMN source TEXT NOT NULL DEFAULT 'generated';
