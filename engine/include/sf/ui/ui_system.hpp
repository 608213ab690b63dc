#pragma once
// UiSystem: the user interface's per-world service: layout of every canvas, the event system
// (pointer press, drag, release, click and hover from the world's Input, for the mouse and for
// every touch) and the test whether the pointer is over the user interface.
//
// Add it to every world that has a user interface, windowed or headless:
//   world.addSystem<sf::ui::UiSystem>();
//   ui.setScreenSize({w, h});          // window pixels; again on every resize
// Events are handled in the frame's user-interface phase (after fixed steps, before onFrame).
// Drawing is separate (UiRenderer in sf/ui/render/ui_renderer.hpp, library sf_ui_render): a headless
// world lays out and takes events the same way and simply draws nothing.
//
// Pointers: the mouse (left button) is pointer kMousePointer; each touch is its own pointer.
// While any finger is on the screen the mouse is ignored, since platforms also report the first
// finger as the mouse.
//
// Focus (keyboard and gamepad): the arrow keys, the gamepad's d-pad and left stick move a focus
// between the interactable widgets that can be seen and pressed (the nearest one in that
// direction); Return, keypad Enter or the gamepad's A presses the focused one (a click, as the
// mouse gives); left and right change a focused slider. The focus is drawn by the UiRenderer from
// the first navigation input until the mouse is used again. Escape and B are not handled here:
// they are the one "back" action every page reads (Input::backDown()). Game code turns navigation
// off where those inputs mean something else (the placement cursor): navigationEnabled.
//
// It also gives the animation module the named values "alpha" (UiRect alpha), "offset" (UiRect
// animatedOffset, canvas units) and "color" (the first Graphic's color), when an AnimationSystem
// is in the world.
#include <sf/core/system.hpp>
#include <sf/core/world.hpp>
#include <sf/ui/picture.hpp>
#include <sf/ui/pointer_handler.hpp>
#include <sf/ui/rect_math.hpp>
#include <sf/ui/ui_types.hpp>

#include <map>
#include <string>
#include <vector>

namespace sf::ui {

class Canvas;
class UiRect;

class UiSystem final : public System {
  public:
    /// One laid-out element, in drawing order (a canvas's root first, then its tree in hierarchy
    /// order; canvases by sortOrder).
    struct Node {
        ObjectRef object;
        Ref<UiRect> rect; ///< empty for an object without a UiRect (it takes its parent's rectangle)
        Ref<Canvas> canvas;
        ScreenRect screen; ///< pixels, y up
        Vec2 pixelsPerUnit{1, 1};
        float alpha = 1;    ///< effective alpha (product down the tree)
        unsigned kinds = 0; ///< UiKind bits of the object's components (any state)
    };

    /// What a component is, for quick sorting without casts on every frame (bits).
    enum UiKind : unsigned {
        kRect = 1u << 0,
        kCanvas = 1u << 1,
        kGraphic = 1u << 2,
        kImage = 1u << 3,
        kText = 1u << 4,
        kSelectable = 1u << 5,
        kSlider = 1u << 6,
        kGridLayout = 1u << 7,
        kEffect = 1u << 8,
        kLayoutElement = 1u << 9,
        kPointerHandler = 1u << 10,
    };
    /// The UiKind bits of a component's class (worked out once per class).
    unsigned kindsOf(const Component& c);
    /// The first component of `o` with all of `kind`'s bits, null when none (any state).
    Component* first(const Object& o, unsigned kind);

    UiSystem();
    ~UiSystem() override;

    int order() const override { return SystemOrder::Ui; }
    void onAdded() override;
    void onBeginFrame() override;
    void onUiEvents() override;
    void onSceneUnloaded(const std::string& name) override;
    /// Lays the new scene out at once, so that creation and first-frame code can read sizes.
    void onSceneLoaded(const std::string& name) override;

    /// The window's size in pixels (input coordinates). Default 1280 x 720.
    void setScreenSize(Vec2 pixels);
    Vec2 screenSize() const { return screen_; }

    /// Lays out every live canvas now (the event phase and the drawing call it themselves).
    void layout();
    /// Lays out unless this frame already has a layout.
    void ensureLayout();
    const std::vector<Node>& nodes() const { return nodes_; }

    /// The topmost raycast-target widget object under a screen point (pixels, y up); null when
    /// the point is over no widget.
    Object* raycast(Vec2 screenPoint);
    /// Whether the mouse pointer is over a widget (any raycast target of a live canvas).
    bool isPointerOverUI();
    /// Whether the touch with this id (Touch::id of this frame) is over a widget; false when no
    /// such touch. kMousePointer asks about the mouse.
    bool isPointerOverUI(int pointerId);

    /// Pixels a held pointer must move before a drag begins.
    float dragThreshold = 5;

    // --- Focus (see above).
    /// Whether the arrows, d-pad, left stick, Return and A move and press the focus.
    bool navigationEnabled = true;
    /// Real seconds a held direction waits before repeating, then between repeats.
    float repeatDelay = 0.4f;
    float repeatInterval = 0.15f;
    /// The focused widget object; null when none (or it is gone, hidden or covered).
    Object* focused();
    /// Whether the focus is drawn now (navigation was used since the mouse last was).
    bool focusVisible() { return focusShown_ && focused() != nullptr; }
    /// The focused widget's rectangle (pixels, y up) when the focus is drawn now; false otherwise.
    bool focusRect(ScreenRect& out);
    /// Colour and width (screen pixels) of the focus frame the UiRenderer draws.
    Color focusColor{1.0f, 0.82f, 0.29f, 1.0f};
    float focusWidth = 4;
    /// Sets the focus (null clears it); `show` draws it.
    void setFocus(Object* o, bool show = true);
    /// The widgets the focus can move to now, in drawing order.
    std::vector<Object*> focusCandidates();
    /// Moves the focus one step in a direction (screen, y up; one of the four axes), or to the
    /// first widget (top left) when nothing has it. Returns the focused object.
    Object* moveFocus(Vec2 direction);
    /// Presses the focused widget (Down, Up, Click at its centre). False when nothing has focus.
    bool submitFocus();

    /// Whether a picture's file exists; the first miss of each name is logged once as an error
    /// naming the file, later ones are silent. Empty pictures are "present" (plain colour).
    bool checkPicture(const Picture& picture);

    /// Registers the named animation values with the world's AnimationSystem, if there is one
    /// and it is not done yet (called at start of every frame; tests may call it directly).
    void hookAnimation();

  private:
    struct PointerState {
        int id = kMousePointer;
        bool down = false;
        bool dragging = false;
        Vec2 pressPosition{0, 0};
        Vec2 lastPosition{0, 0};
        ObjectRef pressTarget, clickTarget, dragTarget, hover;
        bool seen = false;
    };
    void visit(Object& o, const ScreenRect& parentRect, const RectMapping& map, float alpha, Canvas& canvas,
               unsigned kinds);
    void applyTints();
    void processPointer(PointerState& p, Vec2 position, bool pressed, bool held, bool released,
                        bool hoverWhenUp);
    void cancelPointer(PointerState& p);
    void updateHover(PointerState& p, Object* hitObject, const PointerEvent& base);
    PointerState& pointer(int id);
    void processNavigation();
    bool focusable(const Node& n);
    const Node* nodeOf(const Object* o) const;

    Vec2 screen_{1280, 720};
    std::vector<Node> nodes_;
    std::uint64_t layoutFrame_ = ~0ull;
    std::vector<PointerState> pointers_;
    std::map<std::string, bool, std::less<>> pictures_;       // name -> file exists
    std::vector<std::pair<const TypeInfo*, unsigned>> kinds_; // class -> UiKind bits
    bool animationHooked_ = false;

    ObjectRef focus_;
    bool focusShown_ = false;
    Vec2 heldDirection_{0, 0}; // the direction held by any navigation input, {0, 0} when none
    float heldFor_ = 0;        // real seconds it has been held
    float nextRepeat_ = 0;
    Vec2 lastMouse_{-1, -1};
};

/// Shortcuts for game code: false when the world has no UiSystem.
bool isPointerOverUI(World& world);
bool isPointerOverUI(World& world, int pointerId);

/// Sends one event kind to every live handler on `target` that takes it (used by the system;
/// game code may forward events with it).
void dispatchPointerEvent(Object& target, PointerEventType type, const PointerEvent& e);
/// The first object from `from` up to its canvas with a live handler that takes `kinds` (bits).
Object* findPointerHandler(Object* from, unsigned kinds);

} // namespace sf::ui
