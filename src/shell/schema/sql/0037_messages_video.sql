-- A video generated in the chat keeps its player across a change of island.
ALTER TABLE messages ADD COLUMN video_path TEXT;
ALTER TABLE messages ADD COLUMN video_title TEXT;
