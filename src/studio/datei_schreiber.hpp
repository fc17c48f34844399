// Writing the model store's files with the system's error texts: a file written piece by piece (a download's
// part file) and a small file replaced whole (markers, the background-removal script).
#pragma once

#include "core/result.hpp"
#include "core/unique_fd.hpp"

#include <filesystem>
#include <string_view>

namespace quonda_ai_lib::studio {

class DateiSchreiber {
public:
    enum class Art {
        Neu,       // created if missing, truncated if present
        Anhaengen, // must exist; written at its end
    };
    static Result<DateiSchreiber> oeffnen(std::filesystem::path const& pfad, Art art);

    Result<void> schreiben(std::string_view bytes);
    enum class Flush { Ja, Nein };
    // Closes the file, flushing it to disk first when asked.
    Result<void> abschliessen(Flush flush);

private:
    explicit DateiSchreiber(UniqueFd fd)
        : fd_(std::move(fd))
    {
    }
    UniqueFd fd_;
};

// Writes `bytes` as the file's whole content through a new file renamed into place.
Result<void> datei_ersetzen(std::filesystem::path const& pfad, std::string_view bytes);

} // namespace quonda_ai_lib::studio
