/*
 * Turns an alignment into two fractions, one across (left 0, centre 0.5, right 1) and one down,
 * measured from the top (top 0, bottom 1), so BottomRight gives 1 and 1.
 */
#include <sf/ui/ui_types.hpp>

namespace sf::ui {

float alignmentX(Alignment a) {
    switch (a) {
    case Alignment::TopLeft:
    case Alignment::Left:
    case Alignment::BottomLeft:
        return 0.0f;
    case Alignment::Top:
    case Alignment::Center:
    case Alignment::Bottom:
        return 0.5f;
    case Alignment::TopRight:
    case Alignment::Right:
    case Alignment::BottomRight:
        return 1.0f;
    }
    // Reached only by a value outside the cases above, which then counts as left.
    return 0.0f;
}

float alignmentFromTop(Alignment a) {
    switch (a) {
    case Alignment::TopLeft:
    case Alignment::Top:
    case Alignment::TopRight:
        return 0.0f;
    case Alignment::Left:
    case Alignment::Center:
    case Alignment::Right:
        return 0.5f;
    case Alignment::BottomLeft:
    case Alignment::Bottom:
    case Alignment::BottomRight:
        return 1.0f;
    }
    return 0.0f;
}

} // namespace sf::ui
