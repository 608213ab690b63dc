#pragma once
// Text layout: breaking a string into lines that fit a box and placing them by alignment.
// Independent of any font: the caller gives the width of a piece of text and the line height,
// so the same rules serve the headless build and the drawing.
#include <sf/ui/ui_types.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sf::ui {

struct TextLine {
    std::string text;
    /// Offset of the line's top-left corner from the box's top-left corner, y DOWN.
    Vec2 offset{0, 0};
    float width = 0;
};

struct TextBox {
    /// Box size in the same units as the measurements.
    Vec2 size{0, 0};
    Alignment alignment = Alignment::TopLeft;
    /// Break lines at spaces so that they fit the box's width; '\n' always breaks. A single word
    /// wider than the box stays whole on its own line (it overflows rather than losing letters).
    bool wrap = true;
    /// Distance between the tops of two lines.
    float lineHeight = 0;
};

/// Width of a piece of UTF-8 text.
using MeasureText = std::function<float(std::string_view)>;

std::vector<TextLine> layoutText(std::string_view utf8, const TextBox& box, const MeasureText& measure);

/// Size of a laid-out text block: widest line and total height.
Vec2 textBlockSize(const std::vector<TextLine>& lines, float lineHeight);

} // namespace sf::ui
