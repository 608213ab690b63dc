#pragma once
// Dropdown: a list of options with one chosen (value, an index). A click opens the list over the
// screen, below the dropdown (above it when there is no room below); picking an option closes
// the list, sets value and, when it changed, runs the value-changed bindings with the index (an
// int operation receives it; an operation without argument reads value). A press outside the
// list closes it without a change. The caption Text shows the chosen option.
//
// The open list is made of scene objects under the canvas's root, drawn on top of that canvas:
// "Dropdown Blocker" (covers the screen, closes the list) and "Dropdown List" with one child
// "Item <i>" per option (an Image, a Button and a Text child "Label"). They are removed when the
// list closes, the dropdown is disabled or its scene ends.
#include <sf/core/binding.hpp>
#include <sf/ui/listeners.hpp>
#include <sf/ui/selectable.hpp>

#include <string>
#include <vector>

namespace sf::ui {

class Text;

class Dropdown final : public Selectable {
  public:
    std::vector<std::string> options;
    /// Index of the chosen option; kept within the options (0 when there are none).
    int value = 0;
    /// Shows the chosen option's text; empty: none.
    Ref<Text> captionText;
    std::vector<Binding> onValueChanged;
    Listeners<int> valueListeners;

    // Look of the open list (canvas units and colours).
    /// Height of one option; 0: the dropdown's own height.
    float itemHeight = 0;
    /// Font size of the options; 0: the caption's, else 24.
    float itemFontSize = 0;
    Color listColor{0.08f, 0.09f, 0.11f, 0.94f};
    Color itemColor{0.16f, 0.18f, 0.22f, 1};
    Color selectedItemColor{0.18f, 0.44f, 0.87f, 1};
    Color itemTextColor{0.95f, 0.95f, 0.95f, 1};

    ~Dropdown() override;

    /// Chooses an option (clamped into range); notifies when the index changes.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    /// The chosen option's text; empty when there are no options.
    std::string selectedText() const;
    void refreshCaption();

    void show();
    void hide();
    bool isOpen() const;
    /// The open list's object (null when closed), for tests and styling.
    Object* listObject() const { return list_.get(); }

    void onPointerClick(const PointerEvent& e) override;
    void onEnable() override;
    void onDisable() override;

    /// Picks option `index` from the open list (what a click on an item does).
    void pick(int index);

  private:
    int clampIndex(int index) const;
    ObjectRef list_;
    ObjectRef blocker_;
};

} // namespace sf::ui
