#pragma once
// LayoutElement: per-child layout options. ignoreLayout keeps a child out of its parent's grid
// (an arrow or a badge among the cells): it keeps its own rectangle and takes no cell.
#include <sf/core/component.hpp>

namespace sf::ui {

class LayoutElement final : public Component {
  public:
    bool ignoreLayout = false;
    ~LayoutElement() override;
};

} // namespace sf::ui
