// The selection shortcut's own texts: its shortcut, its events and the messages a read can end with.
#pragma once

namespace quonda_ai_lib::strahl::texte {

inline constexpr char const* kuerzel = "CmdOrCtrl+Shift+E";

inline constexpr char const* ereignis_text = "strahl-text";
inline constexpr char const* ereignis_fehler = "strahl-fehler";

inline constexpr char const* kein_text
    = "In der Zwischenablage liegt etwas anderes als Text (Bild oder Datei) — ich lasse sie unangetastet. Kopiere den Text bitte selbst und nutze „Zwischenablage erklären“.";
inline constexpr char const* nichts_markiert
    = "Es ist nichts markiert — markiere Text in einem Programm und drücke dann Strg+Umschalt+E.";

} // namespace quonda_ai_lib::strahl::texte
