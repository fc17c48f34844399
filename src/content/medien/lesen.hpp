// File readers for the pages: a file as Base64 text, and the text of a PDF document.
#pragma once

#include "core/result.hpp"

#include <string>
#include <string_view>

namespace quonda_ai_lib::medien {

Result<std::string> read_image_base64(std::string path);
Result<std::string> read_pdf_text(std::string path);

// The text of the PDF document held in `bytes`, its pages in document order, each ending in a line break;
// or the reason it cannot be read.
Result<std::string> pdf_text(std::string_view bytes);

} // namespace quonda_ai_lib::medien
