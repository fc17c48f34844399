-- The figure that spoke a message.
ALTER TABLE messages ADD COLUMN speaker TEXT;
