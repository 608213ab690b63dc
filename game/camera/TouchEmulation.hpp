#pragma once
// TouchEmulation: plays the phone layout on a desktop without a touch screen, by turning the
// mouse's left button into touches before the window's events reach the host's Input.
//
//   left button held and moved         one finger at the pointer;
//   ctrl + left button held and moved  two fingers mirrored about the window's centre: the pointer
//                                      and its mirror image, so dragging away from the centre
//                                      spreads them (pinch out, zoom in) and towards it brings
//                                      them together (pinch in, zoom out).
// The left button's own press and release are taken out (the game sees the touches instead); the
// pointer's movement, the other buttons, the wheel and the keys pass unchanged. Whether ctrl
// makes two fingers is decided when the button goes down and kept until it is released. Losing
// the window's focus lifts the emulated fingers. Mouse events that the system made from a real
// touch pass unchanged (the real touches are reported too), and real touches pass as they are.
//
// The program enables it with its --phone option and runs every frame's events through it:
//   events = emulation.translate(events, Vec2(window.size()));
//   sf::platform::feedInput(events, world.input(), Vec2(window.size()));
#include <sf/platform/window.hpp>

#include <cstdint>
#include <vector>

namespace game {

class TouchEmulation {
  public:
    /// Touch ids of the emulated fingers (far from the small ids systems give real fingers).
    static constexpr std::int64_t kFirstFinger = 900001;
    static constexpr std::int64_t kSecondFinger = 900002;

    /// `events` with the left button turned into touches. `windowSize`: window pixels
    /// (Window::size()); the two-finger mirror is taken about its centre.
    std::vector<sf::platform::WindowEvent> translate(const std::vector<sf::platform::WindowEvent>& events,
                                                     sf::Vec2 windowSize);

    /// Fingers down now: 0, 1 or 2.
    int fingersDown() const { return down_ ? (twoFingers_ ? 2 : 1) : 0; }

  private:
    void press(std::vector<sf::platform::WindowEvent>& out, sf::Vec2 position, sf::Vec2 centre);
    void move(std::vector<sf::platform::WindowEvent>& out, sf::Vec2 position, sf::Vec2 centre);
    void lift(std::vector<sf::platform::WindowEvent>& out, sf::Vec2 position, sf::Vec2 centre);

    bool leftCtrl_ = false;
    bool rightCtrl_ = false;
    bool down_ = false;
    bool twoFingers_ = false;
    sf::Vec2 lastPosition_{0, 0}; // the pointer's last window position
};

} // namespace game
