#pragma once
// Text: a label of UTF-8 text in DejaVu Sans (or Bold), laid out inside the element's rectangle
// by alignment, with word wrapping. Write numbers with formatNumber (format.hpp).
#include <sf/ui/graphic.hpp>

#include <string>

namespace sf::ui {

class Text final : public Graphic {
  public:
    std::string text;
    FontStyle font = FontStyle::Sans;
    /// Font height in canvas units (highest ascender to lowest descender), 6..256 after scaling
    /// to the screen.
    float fontSize = 24;
    Alignment alignment = Alignment::TopLeft;
    /// Break lines at spaces to fit the rectangle's width ('\n' always breaks).
    bool wrap = true;
    /// Multiplies the font's line distance.
    float lineSpacing = 1;

    /// Labels do not take the pointer unless asked (raycastTarget false by default), so a caption
    /// over the battlefield never blocks it; a label inside a button still lets the button's
    /// image take the press.
    Text() { raycastTarget = false; }
    ~Text() override;

    void setText(std::string s) { text = std::move(s); }
};

} // namespace sf::ui
