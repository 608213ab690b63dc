/*
 * Turns a UTF-8 string into placed lines. The text is cut into paragraphs at newlines, each
 * paragraph is filled word by word while the caller's measure function says it fits, and the
 * finished block is then aligned in the box. textBlockSize() relies on the widths stored by that
 * last step.
 */
#include <sf/ui/text_layout.hpp>

#include <algorithm>

namespace sf::ui {

namespace {
// Splits at `sep`, keeping empty pieces (two separators in a row, or one at an end).
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}
} // namespace

// An empty string still gives one empty line, because split() returns at least one piece; a
// newline at the end likewise adds an empty line.
std::vector<TextLine> layoutText(std::string_view utf8, const TextBox& box, const MeasureText& measure) {
    std::vector<TextLine> lines;
    // Small slack so that a line measured exactly as wide as the box is not broken by rounding.
    const float limit = box.size.x + 0.01f;
    for (std::string_view paragraph : split(utf8, '\n')) {
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        if (!box.wrap) {
            lines.push_back({std::string(paragraph), {}, 0});
            continue;
        }
        std::string line;
        bool lineHasWord = false;
        for (std::string_view word : split(paragraph, ' ')) {
            std::string candidate = lineHasWord ? line + " " + std::string(word) : std::string(word);
            // The first word is taken without measuring, so a word wider than the box gets a line
            // of its own and sticks out instead of being cut.
            if (!lineHasWord || measure(candidate) <= limit) {
                line = std::move(candidate);
                lineHasWord = true;
            } else {
                lines.push_back({line, {}, 0});
                line = std::string(word);
            }
        }
        lines.push_back({line, {}, 0});
    }
    const float total = float(lines.size()) * box.lineHeight;
    // Shares out the height left over: a box 100 high with three lines of 20 leaves 40, so a
    // factor of 0.5 starts the first line at 20. Text taller than the box makes this negative.
    const float top = (box.size.y - total) * alignmentFromTop(box.alignment);
    const float ax = alignmentX(box.alignment);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = lines[i];
        l.width = l.text.empty() ? 0.0f : measure(l.text);
        l.offset = {(box.size.x - l.width) * ax, top + float(i) * box.lineHeight};
    }
    return lines;
}

Vec2 textBlockSize(const std::vector<TextLine>& lines, float lineHeight) {
    float w = 0;
    for (const TextLine& l : lines)
        w = std::max(w, l.width);
    return {w, float(lines.size()) * lineHeight};
}

} // namespace sf::ui
