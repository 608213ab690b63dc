#pragma once
// ButtonFeedback: makes a control's hover and press plain to see. While the pointer is over the
// control (a Button, Slider, Dropdown or Toggle on the same object) a light ring is drawn around
// it; while it is pressed the ring turns to the press colour and the control shrinks a little
// about its pivot. A control that takes no input (not interactable, disabled) shows neither.
//
// The ring is the object's Outline: the first one on the object when there is one (its authored
// colour and width come back when the pointer leaves), else one the behaviour adds, invisible at
// rest. The state tints of the Selectable stay as they are: on the dark buttons of this game a
// multiplied tint can only darken, which is why a hover used to be nearly invisible.
//
// Runs in the late update, after the user interface's events of the frame and before drawing.
#include <sf/core/world.hpp>
#include <sf/ui/ui.hpp>

namespace game {

class ButtonFeedback final : public sf::Behaviour {
  public:
    /// Ring colour under the pointer.
    sf::Color hoverColor{1, 1, 1, 0.9f};
    /// Ring colour while pressed.
    sf::Color pressedColor{0.95f, 0.76f, 0.31f, 1};
    /// Ring width, canvas units (x, y).
    sf::Vec2 ringWidth{4, 4};
    /// Scale of the control while pressed (1: no change), 0.5..1.
    float pressedScale = 0.95f;

    enum class State { Rest, Hover, Pressed };
    /// What the control shows now (tests).
    State state() const { return state_; }

    void onCreate() override;
    void onLateFrame() override;
    void onDisable() override;

  private:
    void show(State s);

    sf::Ref<sf::ui::Outline> ring_;
    sf::Color restColor_{0, 0, 0, 0};
    sf::Vec2 restWidth_{0, 0};
    bool restEnabled_ = false;
    sf::Vec3 restScale_{1, 1, 1};
    State state_ = State::Rest;
};

} // namespace game
