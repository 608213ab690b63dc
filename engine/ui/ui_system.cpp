/*
 * Lays out the canvases, finds the element under a point and turns mouse and touch input into
 * pointer events. layout() fills the UiRects and rebuilds nodes_, a flat list with parents before
 * children; raycast() walks it backwards, and ensureLayout() refreshes it once the frame count has
 * moved on. onUiEvents() lays out, passes the mouse or the fingers through processPointer() and
 * finishes with focus navigation. Handlers may change the tree, so pointer targets are kept as
 * references that can turn up empty and are read again before a dispatch.
 */
#include <sf/ui/ui_system.hpp>

#include <sf/anim/scene/animation_system.hpp>
#include <sf/log.hpp>
#include <sf/ui/canvas.hpp>
#include <sf/ui/graphic.hpp>
#include <sf/ui/graphic_effect.hpp>
#include <sf/ui/grid_layout.hpp>
#include <sf/ui/image.hpp>
#include <sf/ui/layout_element.hpp>
#include <sf/ui/selectable.hpp>
#include <sf/ui/slider.hpp>
#include <sf/ui/text.hpp>
#include <sf/ui/ui_rect.hpp>

#include <algorithm>
#include <filesystem>

namespace sf::ui {

namespace {
/// Elements at or below this alpha are treated as hidden by the pointer.
constexpr float kInvisibleAlpha = 0.001f;
} // namespace

// The three drag events share one bit, so a handler that asks for drags gets the beginning, the
// moves and the end together.
unsigned pointerEventBit(PointerEventType type) {
    switch (type) {
    case PointerEventType::Down:
        return kPointerDown;
    case PointerEventType::Up:
        return kPointerUp;
    case PointerEventType::Click:
        return kPointerClick;
    case PointerEventType::Enter:
        return kPointerEnter;
    case PointerEventType::Exit:
        return kPointerExit;
    case PointerEventType::BeginDrag:
    case PointerEventType::Drag:
    case PointerEventType::EndDrag:
        return kPointerDrag;
    }
    return 0;
}

namespace {
PointerHandler* liveHandler(Component& c, unsigned bit) {
    if (!c.live())
        return nullptr;
    auto* h = dynamic_cast<PointerHandler*>(&c);
    return h && (h->pointerEvents() & bit) ? h : nullptr;
}
} // namespace

// Climbs from the hit object to the nearest ancestor with a live handler for one of `kinds`, so a
// click on a label inside a button reaches the button. A null start gives null. The canvas's own
// components are still tried before the climb stops there.
Object* findPointerHandler(Object* from, unsigned kinds) {
    for (Object* o = from; o; o = o->parent()) {
        if (o->destroyed())
            return nullptr;
        for (std::size_t i = 0; i < o->componentCount(); ++i)
            if (liveHandler(o->component(i), kinds))
                return o;
        // The user interface ends at its canvas.
        if (Canvas* c = o->getComponent<Canvas>(); c && c->live())
            return nullptr;
    }
    return nullptr;
}

void dispatchPointerEvent(Object& target, PointerEventType type, const PointerEvent& e) {
    const unsigned bit = pointerEventBit(type);
    // The receivers are gathered before the first call, because a handler that adds or removes
    // components would shift the indices of a direct loop.
    std::vector<Ref<Component>> handlers;
    for (std::size_t i = 0; i < target.componentCount(); ++i)
        if (liveHandler(target.component(i), bit))
            handlers.emplace_back(&target.component(i));
    // A handler may disable, destroy or reparent anything; each is checked again before its call.
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.get();
        if (!c)
            continue;
        PointerHandler* h = liveHandler(*c, bit);
        if (!h)
            continue;
        switch (type) {
        case PointerEventType::Down:
            h->onPointerDown(e);
            break;
        case PointerEventType::Up:
            h->onPointerUp(e);
            break;
        case PointerEventType::Click:
            h->onPointerClick(e);
            break;
        case PointerEventType::Enter:
            h->onPointerEnter(e);
            break;
        case PointerEventType::Exit:
            h->onPointerExit(e);
            break;
        case PointerEventType::BeginDrag:
            h->onBeginDrag(e);
            break;
        case PointerEventType::Drag:
            h->onDrag(e);
            break;
        case PointerEventType::EndDrag:
            h->onEndDrag(e);
            break;
        }
    }
}

UiSystem::UiSystem() = default;

// Looks the type up in a small cache and fills it on first sight. The bits describe the class
// only, so callers must check live() or destroyed() on the component themselves.
unsigned UiSystem::kindsOf(const Component& c) {
    const TypeInfo* t = &c.type();
    for (const auto& [type, bits] : kinds_)
        if (type == t)
            return bits;
    // Every component of one registered class has that class as its dynamic type: cast once.
    unsigned bits = 0;
    if (dynamic_cast<const UiRect*>(&c))
        bits |= kRect;
    if (dynamic_cast<const Canvas*>(&c))
        bits |= kCanvas;
    if (dynamic_cast<const Graphic*>(&c))
        bits |= kGraphic;
    if (dynamic_cast<const Image*>(&c))
        bits |= kImage;
    if (dynamic_cast<const Text*>(&c))
        bits |= kText;
    if (dynamic_cast<const Selectable*>(&c))
        bits |= kSelectable;
    if (dynamic_cast<const Slider*>(&c))
        bits |= kSlider;
    if (dynamic_cast<const GridLayout*>(&c))
        bits |= kGridLayout;
    if (dynamic_cast<const GraphicEffect*>(&c))
        bits |= kEffect;
    if (dynamic_cast<const LayoutElement*>(&c))
        bits |= kLayoutElement;
    if (dynamic_cast<const PointerHandler*>(&c))
        bits |= kPointerHandler;
    kinds_.emplace_back(t, bits);
    return bits;
}

// Returns the first component that has all the bits in `kind`. Destroyed ones are skipped but
// disabled ones are not, so a caller that needs an active component still has to ask live().
Component* UiSystem::first(const Object& o, unsigned kind) {
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        if (!c.destroyed() && (kindsOf(c) & kind) == kind)
            return &c;
    }
    return nullptr;
}
UiSystem::~UiSystem() = default;

void UiSystem::onAdded() {
    hookAnimation();
}

void UiSystem::onBeginFrame() {
    hookAnimation();
}

// Called when this system is added and again at each frame start, until an animation system
// exists; the two systems can therefore be added in either order. The flag keeps the appliers from
// being set again afterwards.
void UiSystem::hookAnimation() {
    if (animationHooked_)
        return;
    anim::AnimationSystem* anim = world().system<anim::AnimationSystem>();
    if (!anim)
        return;
    anim->setNamedApplier("alpha", [](Object& o, const anim::AnimValue& v) {
        if (UiRect* r = o.getComponent<UiRect>())
            r->alpha = std::clamp(v.scalar(), 0.0f, 1.0f);
    });
    // Goes to a separate field that placement() adds to anchoredPosition, unlike alpha and color,
    // whose animations overwrite the component's own value.
    anim->setNamedApplier("offset", [](Object& o, const anim::AnimValue& v) {
        if (UiRect* r = o.getComponent<UiRect>())
            r->animatedOffset = v.vec2();
    });
    anim->setNamedApplier("color", [](Object& o, const anim::AnimValue& v) {
        if (Graphic* g = o.getComponent<Graphic>())
            g->color = v.color();
    });
    animationHooked_ = true;
}

// An empty size is ignored and the last usable one kept, so layout() does not compute canvases for
// a screen without area.
void UiSystem::setScreenSize(Vec2 pixels) {
    if (pixels.x > 0 && pixels.y > 0)
        screen_ = pixels;
}

// Presses and drags are dropped without Up or EndDrag. A finger still held gets a new state that
// is not down, so it does nothing until its next press.
void UiSystem::onSceneUnloaded(const std::string&) {
    pointers_.clear();
}

void UiSystem::onSceneLoaded(const std::string&) {
    layout();
}

// --- Layout ------------------------------------------------------------------------------------

void UiSystem::ensureLayout() {
    if (layoutFrame_ != world().time().frameCount)
        layout();
}

// Rebuilds everything from scratch: nodes_ is emptied, each root canvas is walked depth first, and
// the tints come last because they need the full list. The frame number is stored first, so
// ensureLayout() calls made further down do not start another layout.
void UiSystem::layout() {
    layoutFrame_ = world().time().frameCount;
    nodes_.clear();
    std::vector<Canvas*> roots;
    for (Canvas* c : world().findComponents<Canvas>()) {
        if (!c->live())
            continue;
        bool nested = false;
        // A canvas below another live canvas is reached by visit() as an ordinary child; making it
        // a root as well would list its elements twice.
        for (Object* p = c->object().parent(); p && !nested; p = p->parent())
            if (Canvas* outer = p->getComponent<Canvas>(); outer && outer->live())
                nested = true;
        if (!nested)
            roots.push_back(c);
    }
    // Canvases with a higher sortOrder come later in nodes_ and so are hit first by raycast(). The
    // stable sort keeps canvases of equal order in the sequence in which they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });

    for (Canvas* c : roots) {
        const float s = c->scaleFor(screen_);
        c->currentScale_ = s;
        // The root rectangle is in canvas units and the mapping leads back to pixels: a 1920 by
        // 1080 screen at scale 1.5 gives a root of 1280 by 720.
        const ScreenRect root{0, 0, screen_.x / s, screen_.y / s};
        const RectMapping map{{0, 0}, {s, s}};
        Object& o = c->object();
        UiRect* r = o.getComponent<UiRect>();
        const float alpha = r ? std::clamp(r->alpha, 0.0f, 1.0f) : 1.0f;
        // A UiRect on the canvas object itself is optional. Its alpha counts, but its anchors and
        // size are not used, since the root covers the whole screen.
        if (r) {
            r->screen_ = map.apply(root);
            r->size_ = root.size();
            r->pixelsPerUnit_ = map.scale;
            r->effectiveAlpha_ = alpha;
            r->layoutFrame_ = layoutFrame_;
            r->canvas_ = c;
        }
        unsigned kinds = 0;
        for (std::size_t i = 0; i < o.componentCount(); ++i)
            kinds |= kindsOf(o.component(i));
        // Added before its children are visited; raycast() depends on this order to meet a child
        // before the parent behind it.
        nodes_.push_back({o, r, c, map.apply(root), map.scale, alpha, kinds});
        visit(o, root, map, alpha, *c, kinds);
    }
    applyTints();
}

// Places the children of `o` and recurses. `rect` is the parent's rectangle in canvas units, `map`
// turns such units into pixels, and `alpha` is the product of the alphas above.
void UiSystem::visit(Object& o, const ScreenRect& rect, const RectMapping& map, float alpha, Canvas& canvas,
                     unsigned kinds) {
    // Layouts and sliders set their children's placement before the children are placed.
    if (kinds & (kGridLayout | kSlider | kImage)) {
        for (std::size_t i = 0; i < o.componentCount(); ++i) {
            Component& c = o.component(i);
            if (!c.live())
                continue;
            const unsigned k = kindsOf(c);
            if (k & kGridLayout)
                static_cast<GridLayout&>(c).apply(rect.size());
            if (k & kSlider)
                static_cast<Slider&>(c).updateVisuals();
            if (k & kImage)
                if (const Image& img = static_cast<Image&>(c); !img.picture.empty())
                    checkPicture(img.picture);
        }
    }

    for (Object* child : o.children()) {
        // A skipped child takes its whole subtree with it: none of it gets a node, and its UiRects
        // keep the results and the layoutFrame_ of an earlier pass.
        if (!child->activeSelf() || child->destroyed())
            continue;
        unsigned childKinds = 0;
        UiRect* r = nullptr;
        for (std::size_t i = 0; i < child->componentCount(); ++i) {
            Component& c = child->component(i);
            if (c.destroyed())
                continue;
            const unsigned k = kindsOf(c);
            childKinds |= k;
            if ((k & kRect) && !r)
                r = static_cast<UiRect*>(&c);
        }
        // An object without a UiRect acts as a plain group: its children are placed in the same
        // rectangle with the same mapping and alpha. Its own node covers that whole rectangle.
        if (!r) {
            nodes_.push_back({*child, nullptr, &canvas, map.apply(rect), map.scale, alpha, childKinds});
            visit(*child, rect, map, alpha, canvas, childKinds);
            continue;
        }
        const RectPlacement p = r->placement();
        const ScreenRect placed = placeRect(rect, p);
        // The transform's scale works around this point. A rectangle at (100, 50) of size 200 by
        // 40 with pivot (0.5, 0.5) is scaled about (200, 70). Only the mapping changes: size_
        // stays unscaled, while screen_ and pixelsPerUnit_ include the scale.
        const Vec2 pivotPoint = placed.min() + p.pivot * placed.size();
        const Vec3 ls = child->transform().localScale();
        const RectMapping childMap = map.scaledAbout(pivotPoint, {ls.x, ls.y});
        // Alphas multiply down the tree: 0.5 inside 0.5 gives 0.25, and a parent at 0 hides the
        // whole branch from the pointer.
        const float a = alpha * std::clamp(r->alpha, 0.0f, 1.0f);
        r->screen_ = childMap.apply(placed);
        r->size_ = placed.size();
        r->pixelsPerUnit_ = childMap.scale;
        r->effectiveAlpha_ = a;
        r->layoutFrame_ = layoutFrame_;
        r->canvas_ = &canvas;
        nodes_.push_back({*child, r, &canvas, r->screen_, childMap.scale, a, childKinds});
        visit(*child, placed, childMap, a, canvas, childKinds);
    }
}

void UiSystem::applyTints() {
    // First every graphic back to white, then each live selectable tints its target (which may
    // sit on another object, laid out before or after it).
    for (const Node& n : nodes_) {
        if (!(n.kinds & kGraphic))
            continue;
        if (Object* o = n.object.get())
            for (std::size_t i = 0; i < o->componentCount(); ++i)
                if (kindsOf(o->component(i)) & kGraphic)
                    static_cast<Graphic&>(o->component(i)).stateTint_ = {1, 1, 1, 1};
    }
    // If several selectables share a target graphic, the one latest in node order decides the
    // tint. A graphic whose selectable is no longer live stays white from the first loop.
    for (const Node& n : nodes_) {
        if (!(n.kinds & kSelectable))
            continue;
        if (Object* o = n.object.get())
            for (std::size_t i = 0; i < o->componentCount(); ++i) {
                Component& c = o->component(i);
                if (!(kindsOf(c) & kSelectable) || !c.live())
                    continue;
                auto& s = static_cast<Selectable&>(c);
                if (Graphic* g = s.graphic())
                    g->stateTint_ = s.currentTint();
            }
    }
}

// The answer is remembered by picture name, so layouts that run every frame ask the disk once and
// log a missing picture once. While the entry stays, a file added later goes unnoticed.
bool UiSystem::checkPicture(const Picture& picture) {
    if (picture.empty())
        return true;
    auto it = pictures_.find(picture.name);
    if (it != pictures_.end())
        return it->second;
    const std::filesystem::path file = world().assets().path(picture.relativePath());
    // With an error code the query does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(file, ec);
    if (!exists)
        log::error("picture '{}' not found ({}): drawn as a placeholder", picture.name, file.string());
    pictures_.emplace(picture.name, exists);
    return exists;
}

// --- Hit testing ----------------------------------------------------------------------------------

Object* UiSystem::raycast(Vec2 point) {
    ensureLayout();
    // Going backwards tries children before parents, later siblings before earlier ones and higher
    // canvases before lower ones. The first live graphic that accepts raycasts wins, and its own
    // object is returned; finding a handler above it is the caller's task.
    for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
        if (it->alpha <= kInvisibleAlpha || !it->screen.contains(point))
            continue;
        Object* o = it->object.get();
        // The nodes may date from earlier in this frame, and a handler may have destroyed or
        // deactivated the object since.
        if (!o || o->destroyed() || !o->activeInHierarchy())
            continue;
        Canvas* c = it->canvas.get();
        if (!c || !c->live() || !(it->kinds & kGraphic))
            continue;
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component& comp = o->component(i);
            if ((kindsOf(comp) & kGraphic) && comp.live() && static_cast<Graphic&>(comp).raycastTarget)
                return o;
        }
    }
    return nullptr;
}

bool UiSystem::isPointerOverUI() {
    return raycast(world().input().mousePosition()) != nullptr;
}

// An id that matches no current touch gives false.
bool UiSystem::isPointerOverUI(int pointerId) {
    if (pointerId == kMousePointer)
        return isPointerOverUI();
    for (const Touch& t : world().input().touches())
        if (t.id == pointerId)
            return raycast(t.position) != nullptr;
    return false;
}

bool isPointerOverUI(World& world) {
    UiSystem* ui = world.system<UiSystem>();
    return ui && ui->isPointerOverUI();
}

bool isPointerOverUI(World& world, int pointerId) {
    UiSystem* ui = world.system<UiSystem>();
    return ui && ui->isPointerOverUI(pointerId);
}

// --- Events ------------------------------------------------------------------------------------

UiSystem::PointerState& UiSystem::pointer(int id) {
    // Creates the state on first use, so a new finger needs no separate registration.
    for (PointerState& p : pointers_)
        if (p.id == id)
            return p;
    pointers_.push_back({});
    pointers_.back().id = id;
    return pointers_.back();
}

// Compares the nearest objects that handle Enter, not the raw hits, so moving between parts of one
// widget sends nothing. Passing a null hit ends the hover.
void UiSystem::updateHover(PointerState& p, Object* hitObject, const PointerEvent& base) {
    Object* target = hitObject ? findPointerHandler(hitObject, kPointerEnter) : nullptr;
    Object* old = p.hover.get();
    if (target == old)
        return;
    p.hover = target;
    if (old)
        dispatchPointerEvent(*old, PointerEventType::Exit, base);
    // Read again after Exit, whose handler may have destroyed the new target.
    if (Object* now = p.hover.get())
        dispatchPointerEvent(*now, PointerEventType::Enter, base);
}

// Ends a press without a click: the press target gets Up and a running drag gets EndDrag, both at
// the last known position. Does nothing if the pointer is not down.
void UiSystem::cancelPointer(PointerState& p) {
    if (!p.down)
        return;
    PointerEvent e;
    e.pointerId = p.id;
    e.position = p.lastPosition;
    e.pressPosition = p.pressPosition;
    e.pressTarget = p.pressTarget;
    e.dragging = p.dragging;
    e.system = this;
    const bool dragging = p.dragging;
    // Targets are copied and the state cleared before any handler runs, so a handler that leads
    // back here finds the pointer already up.
    const ObjectRef pressTarget = p.pressTarget, dragTarget = p.dragTarget;
    p.down = false;
    p.dragging = false;
    p.pressTarget = p.clickTarget = p.dragTarget = nullptr;
    if (Object* t = pressTarget.get())
        dispatchPointerEvent(*t, PointerEventType::Up, e);
    if (dragging)
        if (Object* t = dragTarget.get())
            dispatchPointerEvent(*t, PointerEventType::EndDrag, e);
}

// Runs one pointer through a frame in the order hover, press, drag, release. `hoverWhenUp` is true
// for the mouse, which has a position without a press; a finger hovers only while it touches.
void UiSystem::processPointer(PointerState& p, Vec2 position, bool pressed, bool held, bool released,
                              bool hoverWhenUp) {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = position;
    // The first sample has no earlier position to compare with, so its delta is zero instead of a
    // jump.
    e.delta = p.seen ? position - p.lastPosition : Vec2(0);
    e.system = this;
    p.lastPosition = position;
    p.seen = true;
    Object* hit = raycast(position);
    e.hit = hit;

    // A press after a release that was never seen (focus lost): end the old one first.
    if (pressed && p.down)
        cancelPointer(p);
    updateHover(p, (hoverWhenUp || p.down || pressed) ? hit : nullptr, e);

    if (pressed) {
        p.down = true;
        p.dragging = false;
        p.pressPosition = position;
        // The three targets are looked up separately and may differ: a press on a button in a
        // draggable panel can give the click to the button and the drag to the panel. They stay
        // fixed until the release, wherever the pointer moves.
        p.pressTarget = findPointerHandler(hit, kPointerDown);
        p.clickTarget = findPointerHandler(hit, kPointerClick);
        p.dragTarget = findPointerHandler(hit, kPointerDrag);
        e.pressPosition = position;
        e.pressTarget = p.pressTarget;
        if (Object* t = p.pressTarget.get())
            dispatchPointerEvent(*t, PointerEventType::Down, e);
    }
    if (!p.down)
        return;
    e.pressPosition = p.pressPosition;
    e.pressTarget = p.pressTarget;

    if (held || released) {
        // Distance is measured from the press, not from the last frame. With a threshold of 10, a
        // press at (100, 100) starts dragging at (106, 108), since 6 and 8 give exactly 10. The
        // first Drag follows BeginDrag in the same frame.
        if (!p.dragging && p.dragTarget && glm::length(position - p.pressPosition) >= dragThreshold) {
            p.dragging = true;
            e.dragging = true;
            if (Object* t = p.dragTarget.get())
                dispatchPointerEvent(*t, PointerEventType::BeginDrag, e);
            if (Object* t = p.dragTarget.get())
                dispatchPointerEvent(*t, PointerEventType::Drag, e);
        } else if (p.dragging && (e.delta.x != 0 || e.delta.y != 0)) {
            e.dragging = true;
            if (Object* t = p.dragTarget.get())
                dispatchPointerEvent(*t, PointerEventType::Drag, e);
        }
    }
    if (released) {
        e.dragging = p.dragging;
        const bool dragging = p.dragging;
        // Copied because the state is cleared before the handlers run. They are then called in the
        // order Up, Click, EndDrag.
        const ObjectRef pressTarget = p.pressTarget, clickTarget = p.clickTarget, dragTarget = p.dragTarget;
        p.down = false;
        p.dragging = false;
        p.pressTarget = p.clickTarget = p.dragTarget = nullptr;
        if (Object* t = pressTarget.get())
            dispatchPointerEvent(*t, PointerEventType::Up, e);
        // A click needs the release over the same click target as the press (the handlers above
        // may have changed the tree, so look again).
        Object* releasedOver = findPointerHandler(raycast(position), kPointerClick);
        // The test for null matters: a press and a release that both miss every click handler
        // would otherwise compare as equal. A drag released over its click target also sends
        // Click, with e.dragging set.
        if (releasedOver && releasedOver == clickTarget.get())
            dispatchPointerEvent(*releasedOver, PointerEventType::Click, e);
        if (dragging)
            if (Object* t = dragTarget.get())
                dispatchPointerEvent(*t, PointerEventType::EndDrag, e);
        // A lifted finger is nowhere, so what it hovered gets its Exit now.
        if (!hoverWhenUp)
            updateHover(p, nullptr, e);
    }
}

void UiSystem::onUiEvents() {
    // Lays out even if this frame already has a layout: ensureLayout() would keep one made earlier
    // in the frame and miss changes since then.
    layout();
    const Input& in = world().input();
    const std::vector<Touch>& touches = in.touches();
    PointerState& mouse = pointer(kMousePointer);
    if (!touches.empty()) {
        // Platforms report the first finger as the mouse too: fingers win while any is down.
        cancelPointer(mouse);
        PointerEvent e;
        e.system = this;
        updateHover(mouse, nullptr, e);
    } else {
        processPointer(mouse, in.mousePosition(), in.mouseButtonDown(0), in.mouseButton(0),
                       in.mouseButtonUp(0), true);
    }
    // Copy: handlers may start scene loads, but the touch list is the frame's and stays put.
    for (const Touch& t : std::vector<Touch>(touches)) {
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        processPointer(pointer(t.id), t.position, t.phase == TouchPhase::Began, !ended, ended, false);
    }
    // Forget fingers that are gone; one that vanished without an end (lost focus) is cancelled.
    for (PointerState& p : pointers_) {
        if (p.id == kMousePointer)
            continue;
        bool listed = false;
        for (const Touch& t : touches)
            listed = listed || t.id == p.id;
        if (!listed)
            cancelPointer(p);
    }
    // The mouse and pointers still down stay, as do fingers listed with an unfinished phase.
    // Dropping the others lets a later finger with the same id start afresh, without an old
    // position to compute a delta from.
    std::erase_if(pointers_, [&](const PointerState& p) {
        if (p.id == kMousePointer || p.down)
            return false;
        for (const Touch& t : touches)
            if (t.id == p.id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                return false;
        return true;
    });
    // Comes last, so a widget that a pointer handler has just disabled or destroyed can no longer
    // take the focus.
    processNavigation();
}

} // namespace sf::ui
