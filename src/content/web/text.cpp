// Collapsing, cleaning and cutting the texts of search hits.
#include "text.hpp"

#include "core/utf8.hpp"

#include <array>
#include <utility>

namespace quonda_ai_lib::web {

std::string zusammenziehen(std::string_view text)
{
    std::string out;
    for (auto stueck : split_white_space(text)) {
        // The blank goes in front of each later piece, so none is left at the end.
        if (!out.empty())
            out += ' ';
        out += stueck;
    }
    return out;
}

namespace {

// One pass that goes on behind each match, so inserted text is not searched again: "&amp;amp;"
// becomes "&amp;". `was` must not be empty, or the search would find the same spot forever.
void ersetzen(std::string& text, std::string_view was, std::string_view durch)
{
    std::string out;
    out.reserve(text.size());
    std::size_t von = 0;
    for (auto bei = text.find(was); bei != std::string::npos; bei = text.find(was, von)) {
        out.append(text, von, bei - von);
        out += durch;
        von = bei + was.size();
    }
    out.append(text, von);
    text = std::move(out);
}

} // namespace

std::string rein(std::string_view text)
{
    // "<" and ">" are single bytes that never occur inside a longer UTF-8 sequence.
    std::string ohne_tags;
    ohne_tags.reserve(text.size());
    // Tags go before entities are decoded; that way "&lt;b&gt;" survives as the visible text
    // "<b>".
    bool im_tag = false;
    for (char c : text) {
        if (c == '<')
            im_tag = true;
        else if (c == '>')
            im_tag = false;
        else if (!im_tag)
            ohne_tags += c;
    }

    constexpr std::array<std::pair<std::string_view, std::string_view>, 6> entitaeten = { {
        { "&quot;", "\"" },
        { "&amp;", "&" },
        { "&lt;", "<" },
        { "&gt;", ">" },
        { "&#39;", "'" },
        { "&nbsp;", " " },
    } };
    for (auto [was, durch] : entitaeten)
        ersetzen(ohne_tags, was, durch);
    // Comes last, so blanks from "&nbsp;" and gaps left by tags collapse too.
    return zusammenziehen(ohne_tags);
}

std::string kuerzen(std::string_view text, std::size_t n)
{
    if (count_scalars(text) <= n)
        return std::string(text);
    // The "…" comes on top of the `n` characters, so a cut text has n + 1. Cutting by scalar
    // values never splits a UTF-8 sequence.
    return std::string(first_scalars(text, n)) + "…";
}

} // namespace quonda_ai_lib::web
