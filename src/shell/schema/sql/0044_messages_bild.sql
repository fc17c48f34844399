-- A picture shown in a message (a kept screen look, a painted picture) stays with it across a reload.
ALTER TABLE messages ADD COLUMN image_path TEXT;
