#pragma once
// The user-interface demo scene's controller (content/scenes/UiDemo.json): every widget kind
// wired to operations through authored bindings. Not part of the game.
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace sf::ui::demo {

class UiDemoPanel final : public Behaviour {
  public:
    Ref<Text> status;
    Ref<Text> volumeText;
    Ref<Slider> volume;
    Ref<Image> volumeBar;
    Ref<Image> pie;
    Ref<Dropdown> speed;
    ObjectRef grid;
    /// Seconds for the pie to fill once.
    float pieSeconds = 4;

    int presses = 0;

    void pressed();
    void volumeChanged();
    void pickedSpeed(int index);
    void toggledGrid(int on);
    void cellClicked(ObjectRef cell);

    void onFirstFrame() override;
    void onFrame() override;
};

} // namespace sf::ui::demo
