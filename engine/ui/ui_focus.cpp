// UiSystem's focus: keyboard and gamepad navigation between widgets (see ui_system.hpp).
#include <sf/ui/canvas.hpp>
#include <sf/ui/selectable.hpp>
#include <sf/ui/slider.hpp>
#include <sf/ui/ui_system.hpp>

#include <cmath>
#include <limits>

namespace sf::ui {

namespace {
constexpr float kInvisibleAlpha = 0.001f;
// A stick counts as pushed past this much (after its dead zone), released below the half of it.
constexpr float kStickPush = 0.5f;

bool isUnder(const Object* child, const Object* ancestor) {
    for (const Object* o = child; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

Slider* sliderOf(Object& o) {
    Slider* s = o.getComponent<Slider>();
    return s && s->live() ? s : nullptr;
}
} // namespace

const UiSystem::Node* UiSystem::nodeOf(const Object* o) const {
    for (const Node& n : nodes_)
        if (n.object.get() == o)
            return &n;
    return nullptr;
}

bool UiSystem::focusable(const Node& n) {
    if (!(n.kinds & kSelectable) || n.alpha <= kInvisibleAlpha || n.screen.w <= 0 || n.screen.h <= 0)
        return false;
    Object* o = n.object.get();
    if (!o || o->destroyed() || !o->activeInHierarchy())
        return false;
    if (Canvas* c = n.canvas.get(); !c || !c->live())
        return false;
    auto* sel = static_cast<Selectable*>(first(*o, kSelectable));
    if (!sel || !sel->live() || !sel->isInteractable())
        return false;
    // Seen and pressable: its centre is on the screen and what the pointer would hit there is the
    // widget (or a part of it), not a panel over it.
    const Vec2 c = n.screen.center();
    if (c.x < 0 || c.y < 0 || c.x >= screen_.x || c.y >= screen_.y)
        return false;
    Object* hit = raycast(c);
    return hit && isUnder(hit, o);
}

std::vector<Object*> UiSystem::focusCandidates() {
    ensureLayout();
    std::vector<Object*> out;
    for (const Node& n : nodes_)
        if (focusable(n))
            out.push_back(n.object.get());
    return out;
}

Object* UiSystem::focused() {
    Object* o = focus_.get();
    if (!o)
        return nullptr;
    ensureLayout();
    const Node* n = nodeOf(o);
    if (!n || !focusable(*n)) {
        focus_ = {};
        return nullptr;
    }
    return o;
}

bool UiSystem::focusRect(ScreenRect& out) {
    if (!focusVisible())
        return false;
    out = nodeOf(focused())->screen;
    return true;
}

void UiSystem::setFocus(Object* o, bool show) {
    focus_ = o ? ObjectRef(o) : ObjectRef();
    focusShown_ = o && show;
}

Object* UiSystem::moveFocus(Vec2 dir) {
    const std::vector<Object*> candidates = focusCandidates();
    if (candidates.empty()) {
        focus_ = {};
        return nullptr;
    }
    Object* from = focused();
    if (!from) {
        // The first widget: the top row, then its leftmost one.
        Object* best = nullptr;
        ScreenRect bestRect;
        for (Object* o : candidates) {
            const ScreenRect r = nodeOf(o)->screen;
            const float top = r.y + r.h, bestTop = bestRect.y + bestRect.h;
            if (!best || top > bestTop + 1 || (std::abs(top - bestTop) <= 1 && r.x < bestRect.x)) {
                best = o;
                bestRect = r;
            }
        }
        setFocus(best);
        return best;
    }
    const ScreenRect fromRect = nodeOf(from)->screen;
    const Vec2 c = fromRect.center();
    Object* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Object* o : candidates) {
        if (o == from)
            continue;
        const ScreenRect r = nodeOf(o)->screen;
        const Vec2 d = r.center() - c;
        const float along = d.x * dir.x + d.y * dir.y;
        const float across = std::abs(d.x * dir.y - d.y * dir.x);
        // Ahead of the focused widget's edge, not merely of its centre: two widgets of one row
        // are never each other's "up".
        const float edge = std::abs(dir.x) > 0 ? fromRect.w * 0.5f : fromRect.h * 0.5f;
        if (along <= edge * 0.5f)
            continue;
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    if (best)
        setFocus(best);
    focusShown_ = true;
    return focused();
}

bool UiSystem::submitFocus() {
    Object* o = focused();
    if (!o)
        return false;
    PointerEvent e;
    e.system = this;
    e.position = e.pressPosition = nodeOf(o)->screen.center();
    e.pressTarget = ObjectRef(o);
    e.hit = ObjectRef(o);
    // The same three events a mouse click gives, each to the handler the pointer would reach.
    ObjectRef target(o);
    for (PointerEventType t : {PointerEventType::Down, PointerEventType::Up, PointerEventType::Click}) {
        Object* live = target.get();
        if (!live)
            break;
        if (Object* h = findPointerHandler(live, pointerEventBit(t)))
            dispatchPointerEvent(*h, t, e);
    }
    return true;
}

void UiSystem::processNavigation() {
    const Input& in = world().input();
    // The mouse takes over: its movement or a click hides the focus (it stays where it was).
    const Vec2 mouse = in.mousePosition();
    if ((lastMouse_.x >= 0 && mouse != lastMouse_) || in.mouseButtonDown(0) || in.touchCount() > 0)
        focusShown_ = false;
    lastMouse_ = mouse;
    if (!navigationEnabled) {
        heldDirection_ = {0, 0};
        return;
    }

    const float sx = in.padAxis("left x"), sy = in.padAxis("left y");
    const bool stickHeld = std::abs(sx) >= kStickPush || std::abs(sy) >= kStickPush;
    Vec2 dir{0, 0};
    if (in.key("up") || in.padButton("dpad up") ||
        (stickHeld && sy >= kStickPush && std::abs(sy) >= std::abs(sx)))
        dir = {0, 1};
    else if (in.key("down") || in.padButton("dpad down") ||
             (stickHeld && sy <= -kStickPush && std::abs(sy) >= std::abs(sx)))
        dir = {0, -1};
    else if (in.key("left") || in.padButton("dpad left") || (stickHeld && sx <= -kStickPush))
        dir = {-1, 0};
    else if (in.key("right") || in.padButton("dpad right") || (stickHeld && sx >= kStickPush))
        dir = {1, 0};

    bool step = false;
    const float dt = world().time().unscaledDeltaTime;
    if (dir == Vec2(0, 0)) {
        heldDirection_ = {0, 0};
    } else if (dir != heldDirection_) {
        heldDirection_ = dir;
        heldFor_ = 0;
        nextRepeat_ = repeatDelay;
        step = true;
    } else {
        heldFor_ += dt;
        if (heldFor_ >= nextRepeat_) {
            nextRepeat_ += repeatInterval;
            step = true;
        }
    }
    // A key pressed and released between two frames still moves once.
    for (auto [key, d] :
         {std::pair{"up", Vec2(0, 1)}, {"down", Vec2(0, -1)}, {"left", Vec2(-1, 0)}, {"right", Vec2(1, 0)}})
        if (in.keyDown(key) && !in.key(key) && !step) {
            dir = d;
            step = true;
        }
    for (auto [button, d] : {std::pair{"dpad up", Vec2(0, 1)},
                             {"dpad down", Vec2(0, -1)},
                             {"dpad left", Vec2(-1, 0)},
                             {"dpad right", Vec2(1, 0)}})
        if (in.padButtonDown(button) && !in.padButton(button) && !step) {
            dir = d;
            step = true;
        }

    // The focused widget went away (a page closed, a panel covers it) while the player was
    // navigating: the focus moves to the first widget of what is shown now.
    if (focusShown_ && !focused())
        moveFocus({0, 0});

    if (step) {
        Object* f = focused();
        Slider* slider = f && dir.y == 0 ? sliderOf(*f) : nullptr;
        if (slider && focusShown_) {
            const float range = slider->maxValue - slider->minValue;
            const float unit = slider->wholeNumbers ? 1.0f : slider->step > 0 ? slider->step : range / 10.0f;
            slider->setValue(slider->value + dir.x * unit);
        } else if (f && !focusShown_) {
            focusShown_ = true; // the first press shows where the focus is before it moves
        } else {
            moveFocus(dir);
        }
    }
    const bool altHeld = in.key("left alt") || in.key("right alt"); // Alt+Return: full screen
    if ((in.keyDown("return") && !altHeld) || in.keyDown("enter") || in.padButtonDown("a")) {
        if (!focused())
            moveFocus({0, 0});
        else if (focusShown_)
            submitFocus();
        focusShown_ = focused() != nullptr;
    }
}

} // namespace sf::ui
