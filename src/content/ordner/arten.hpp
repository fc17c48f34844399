// The ten kinds of file on a folder map, the folders that count as one file (packages), and which pictures
// and videos the web view can preview.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quonda_ai_lib::ordner {

enum class Art : std::size_t { bild, video, audio, text, tabelle, praesentation, code, archiv, programm, sonst };

inline constexpr std::size_t art_anzahl = 10;

// The kind word as the map writes it: "bild", "video", … "sonst".
std::string_view art_wort(Art art);

// A file's kind by the lower-cased extension of its name; no extension, an empty one and an unknown one are
// `Art::sonst`.
Art art_von_datei(std::string_view name);

// A folder that is not entered but counted as one file of size 0, by the lower-cased end of its name: its
// kind (`Art::programm` for ".app", `Art::sonst` for the others). None for an ordinary folder.
std::optional<Art> paket_art(std::string_view name);

// Whether a file of this name is a picture or a video the web view can show.
bool ist_vorschau_bild(std::string_view name);
bool ist_vorschau_video(std::string_view name);

} // namespace quonda_ai_lib::ordner
