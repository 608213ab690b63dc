/*
 * Rewrites window events batch by batch, putting touch events in place of left-button presses and
 * releases and adding touch moves during a drag. The press step latches how many fingers are down;
 * the move and lift steps read that latch, so a finger that went down is also moved and lifted.
 * This state lives in members, so a drag may span several calls of translate, which must receive
 * the events in order.
 */
#include "camera/TouchEmulation.hpp"

namespace game {

using sf::platform::EventType;
using sf::platform::WindowEvent;

namespace {
WindowEvent touchEvent(EventType type, std::int64_t id, sf::Vec2 position) {
    WindowEvent e;
    e.type = type;
    e.touchId = id;
    e.position = position;
    return e;
}
// Point reflection through the centre: with centre (400, 300), the point (500, 350) maps to (300,
// 250).
sf::Vec2 mirror(sf::Vec2 p, sf::Vec2 centre) {
    return centre - (p - centre);
}
} // namespace

void TouchEmulation::press(std::vector<WindowEvent>& out, sf::Vec2 position, sf::Vec2 centre) {
    down_ = true;
    // Latched here, not read live: if ctrl changed the count in mid-drag, the second finger could
    // move without a TouchDown or stay down without a TouchUp.
    twoFingers_ = leftCtrl_ || rightCtrl_;
    out.push_back(touchEvent(EventType::TouchDown, kFirstFinger, position));
    if (twoFingers_)
        out.push_back(touchEvent(EventType::TouchDown, kSecondFinger, mirror(position, centre)));
}

void TouchEmulation::move(std::vector<WindowEvent>& out, sf::Vec2 position, sf::Vec2 centre) {
    out.push_back(touchEvent(EventType::TouchMove, kFirstFinger, position));
    if (twoFingers_)
        out.push_back(touchEvent(EventType::TouchMove, kSecondFinger, mirror(position, centre)));
}

void TouchEmulation::lift(std::vector<WindowEvent>& out, sf::Vec2 position, sf::Vec2 centre) {
    out.push_back(touchEvent(EventType::TouchUp, kFirstFinger, position));
    if (twoFingers_)
        out.push_back(touchEvent(EventType::TouchUp, kSecondFinger, mirror(position, centre)));
    // Cleared only after the events are out, because the second TouchUp depends on twoFingers_.
    down_ = false;
    twoFingers_ = false;
}

std::vector<WindowEvent> TouchEmulation::translate(const std::vector<WindowEvent>& events,
                                                   sf::Vec2 windowSize) {
    const sf::Vec2 centre = windowSize * 0.5f;
    std::vector<WindowEvent> out;
    // Only a size hint: a press can turn one event into two and a move into three, and the vector
    // grows if needed.
    out.reserve(events.size() + 2);
    for (const WindowEvent& e : events) {
        switch (e.type) {
        case EventType::KeyDown:
        case EventType::KeyUp:
            if (e.key == "left ctrl")
                leftCtrl_ = e.type == EventType::KeyDown;
            if (e.key == "right ctrl")
                rightCtrl_ = e.type == EventType::KeyDown;
            out.push_back(e);
            break;
        case EventType::MouseDown:
            if (e.fromTouch || e.button != 0) {
                out.push_back(e);
                break;
            }
            // A press while the fingers are already down is dropped, so no finger gets two
            // TouchDowns in a row.
            if (!down_)
                press(out, e.position, centre);
            break;
        case EventType::MouseUp:
            if (e.fromTouch || e.button != 0) {
                out.push_back(e);
                break;
            }
            if (down_)
                lift(out, e.position, centre);
            break;
        case EventType::MouseMove:
            // The pointer's own move goes out first, then the touch moves made from it.
            out.push_back(e);
            if (!e.fromTouch && down_)
                move(out, e.position, centre);
            break;
        case EventType::FocusLost:
            // The lift uses the last pointer position seen and comes before the FocusLost event.
            // The ctrl flags are reset too, since a key released while another window has focus
            // may never be reported here.
            if (down_)
                lift(out, lastPosition_, centre);
            leftCtrl_ = rightCtrl_ = false;
            out.push_back(e);
            break;
        default:
            out.push_back(e);
            break;
        }
        if (!e.fromTouch && (e.type == EventType::MouseDown || e.type == EventType::MouseUp ||
                             e.type == EventType::MouseMove))
            lastPosition_ = e.position;
    }
    return out;
}

} // namespace game
