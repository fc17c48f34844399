-- A sound generated in the chat keeps its player across a change of island.
ALTER TABLE messages ADD COLUMN audio_path TEXT;
ALTER TABLE messages ADD COLUMN audio_title TEXT;
