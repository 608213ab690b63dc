#pragma once
// Pointer events and the interface that receives them.
//
// The UiSystem finds, for every press, the topmost widget under the pointer (a live Graphic with
// raycastTarget on an element whose alpha is above 0) and walks up from its object to the first
// object with a live component that implements PointerHandler and wants that kind of event. Each
// kind is looked up separately, so a button inside a draggable panel takes the press and the
// click while the panel takes the drag. Every live handler on the chosen object gets the event.
//
// Game behaviours receive events on their own object by deriving from PointerHandler too:
//
//   class CamJoystick : public sf::Behaviour, public sf::ui::PointerHandler {
//   public:
//       void onPointerDown(const sf::ui::PointerEvent& e) override { onDrag(e); }
//       void onDrag(const sf::ui::PointerEvent& e) override;   // e.position in screen pixels
//       void onPointerUp(const sf::ui::PointerEvent& e) override;
//   };
//
// and putting the behaviour on an object with a UiRect and a raycast-target Graphic (an Image).
//
// Order for one pointer: Down; when it has moved dragThreshold pixels while held and a drag
// handler exists: BeginDrag then Drag, then Drag in every frame it moves; on release: Up (to the
// Down target), Click (when released over the same click target it pressed), EndDrag (when a
// drag began). A press and release between two frames still gives Down, Up, Click in that frame.
#include <sf/core/handle.hpp>
#include <sf/math.hpp>

namespace sf::ui {

class UiSystem;

/// Kinds of pointer events, as bits for PointerHandler::pointerEvents().
enum PointerEventBits : unsigned {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kPointerEnter = 1u << 3,
    kPointerExit = 1u << 4,
    kPointerDrag = 1u << 5, ///< BeginDrag, Drag and EndDrag
    kAllPointerEvents = 0xffu,
};

enum class PointerEventType { Down, Up, Click, Enter, Exit, BeginDrag, Drag, EndDrag };
/// The PointerEventBits bit a type is looked up with.
unsigned pointerEventBit(PointerEventType type);

/// The pointer id of the mouse; touches use their own ids (>= 0).
inline constexpr int kMousePointer = -1;

struct PointerEvent {
    /// kMousePointer for the mouse, else the touch's id.
    int pointerId = kMousePointer;
    /// Screen pixels, origin bottom-left, y up (as Input reports).
    Vec2 position{0, 0};
    /// Movement since the previous event of this pointer, screen pixels.
    Vec2 delta{0, 0};
    /// Where the press happened.
    Vec2 pressPosition{0, 0};
    /// The object that received the press (empty for hover events without a press).
    ObjectRef pressTarget;
    /// The topmost raycast-target object under the pointer now (may be empty).
    ObjectRef hit;
    /// True between BeginDrag and EndDrag.
    bool dragging = false;
    /// The system that sends the event.
    UiSystem* system = nullptr;
};

/// Mixin for components (widgets, game behaviours) that take pointer events on their object.
/// Hooks run only while the component is live.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    /// Which kinds this handler takes part in (see the lookup above); all by default.
    virtual unsigned pointerEvents() const { return kAllPointerEvents; }

    virtual void onPointerDown(const PointerEvent& e) { (void)e; }
    virtual void onPointerUp(const PointerEvent& e) { (void)e; }
    virtual void onPointerClick(const PointerEvent& e) { (void)e; }
    virtual void onPointerEnter(const PointerEvent& e) { (void)e; }
    virtual void onPointerExit(const PointerEvent& e) { (void)e; }
    virtual void onBeginDrag(const PointerEvent& e) { (void)e; }
    virtual void onDrag(const PointerEvent& e) { (void)e; }
    virtual void onEndDrag(const PointerEvent& e) { (void)e; }
};

} // namespace sf::ui
