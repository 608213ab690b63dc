#include "camera/FollowCamera.hpp"

#include "battle/PauseMenu.hpp"
#include "battle/UiElement.hpp"
#include "simulation/soldiers/SimulationLayers.hpp"
#include "simulation/soldiers/Unit.hpp"

#include <sf/physics/scene/physics_system.hpp>
#include <sf/render/scene/camera.hpp>
#include <sf/ui/ui.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr std::string_view kPlayerArmyTag = "Knight";
constexpr std::string_view kEnemyArmyTag = "Enemy";
constexpr std::string_view kCanvasName = "Battle UI";
/// The watched battle's banner (battle/ReplayDirector) on the same canvas.
constexpr std::string_view kBannerName = "Replay Banner";
/// Canvas units: the panel's top below the canvas's top edge (under the coin box), and its gap
/// to a banner above it.
constexpr float kPanelTop = -100;
constexpr float kPanelGap = 12;
/// The panel goes just below these in drawing order (they must cover it).
constexpr std::string_view kPanelsAbove[] = {"Pause Panel", "End Panel", "Rank Panel"};
/// Height of a soldier's body for the ray's near miss, world units.
constexpr float kBodyHeight = 1.9f;
/// A hill between the soldier and the camera: the camera stops this far in front of it.
constexpr float kHillMargin = 0.4f;
/// Ground probes start this far above the higher of the look point and the camera.
constexpr float kProbeAbove = 60;
/// Height of the mark over a followed soldier's feet, world units.
constexpr float kMarkerHeight = 2.1f;
/// "Mouse ScrollWheel" per wheel notch.
constexpr float kAxisPerNotch = 0.1f;

constexpr sf::Color kPanelColour{0.06f, 0.08f, 0.11f, 0.86f};
constexpr sf::Color kTextColour{0.95f, 0.96f, 0.98f, 1};
constexpr sf::Color kDimColour{0.72f, 0.77f, 0.84f, 1};
constexpr sf::Color kTrackColour{0.02f, 0.02f, 0.03f, 0.9f};
constexpr sf::Color kPlayerColour{0.26f, 0.55f, 0.98f, 1};
constexpr sf::Color kEnemyColour{0.93f, 0.36f, 0.2f, 1};
constexpr sf::Color kHealthyColour{0.3f, 0.82f, 0.35f, 1};
constexpr sf::Color kWoundedColour{0.92f, 0.22f, 0.18f, 1};
constexpr sf::Color kMarkerColour{0.98f, 0.8f, 0.25f, 1};

bool isSoldierTag(const sf::Object& o) {
    return o.compareTag(kPlayerArmyTag) || o.compareTag(kEnemyArmyTag);
}

/// The living soldier an object belongs to (itself or a parent), or null.
sf::Object* livingSoldierOf(sf::Object* o) {
    for (; o; o = o->parent()) {
        if (!isSoldierTag(*o))
            continue;
        const Unit* u = o->getComponent<Unit>();
        return u && !u->dead && u->lives >= 1 ? o : nullptr;
    }
    return nullptr;
}

float yawOf(const sf::Transform& t) {
    const sf::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * sf::kRadToDeg;
}

/// The angle a - b folded into -180..180 degrees.
float angleBetween(float a, float b) {
    float d = std::fmod(a - b, 360.0f);
    if (d > 180)
        d -= 360;
    else if (d < -180)
        d += 360;
    return d;
}

/// The troop's name: the template's, without the clone's ending.
std::string troopName(const sf::Object& soldier) {
    std::string n = soldier.name();
    constexpr std::string_view kClone = "(Clone)";
    if (n.size() >= kClone.size() && n.compare(n.size() - kClone.size(), kClone.size(), kClone) == 0)
        n.erase(n.size() - kClone.size());
    return n;
}

sf::ui::Image& box(sf::Object& o, sf::Color c) {
    auto& i = o.addComponent<sf::ui::Image>();
    i.color = c;
    i.raycastTarget = false; // the panel never takes the pointer: clicks go to the field
    return i;
}

sf::ui::Text& label(sf::Object& o, std::string s, float size, sf::Color c, sf::ui::Alignment a, bool bold) {
    auto& t = o.addComponent<sf::ui::Text>();
    t.text = std::move(s);
    t.fontSize = size;
    t.color = c;
    t.alignment = a;
    t.font = bold ? sf::ui::FontStyle::Bold : sf::ui::FontStyle::Sans;
    t.wrap = false;
    t.raycastTarget = false;
    return t;
}

} // namespace

FollowCamera* FollowCamera::active(sf::World& world) {
    for (FollowCamera* f : world.findComponents<FollowCamera>())
        if (f->enabled() && f->following())
            return f;
    return nullptr;
}

void FollowCamera::onFirstFrame() {
    if (sf::render::Camera* c = sf::render::Camera::main(world()))
        camera_ = c->object().ref();
    controller_ = world().findComponent<CharacterPlacement>();
    currentDistance = std::clamp(distance, minDistance, maxDistance);
    if (PauseMenu* menu = world().findComponent<PauseMenu>()) {
        const sf::Ref<FollowCamera> self(this);
        menu->addEscapeTaker([self] {
            FollowCamera* f = self.get();
            return f && f->enabled() && f->takeEscape();
        });
        pauseMenuTakesEscape_ = true;
    }
    buildPanel();
}

void FollowCamera::onDisable() {
    stop();
}

// ---- Input --------------------------------------------------------------------------------------

void FollowCamera::onFrame() {
    const CharacterPlacement* c = controller_.get();
    if (c && c->battleOver()) {
        stop(); // the end panels take over
        pressed_ = false;
        touchId_ = -1;
        return;
    }
    if (!pauseMenuTakesEscape_ && input().keyDown("escape"))
        takeEscape();
    readPointer();
    readWheel();
}

void FollowCamera::readPointer() {
    const sf::Input& in = input();
    const CharacterPlacement* c = controller_.get();
    const bool inBattle = !c || c->battleStarted;
    sf::ui::UiSystem* ui = world().system<sf::ui::UiSystem>();
    auto overUi = [&](sf::Vec2 p) { return ui && ui->raycast(p) != nullptr; };
    auto moved = [&](sf::Vec2 p) { return glm::length(p - pressAt_) > clickSlop; };

    // Touch: one finger down and up again near where it went down, with no second finger meanwhile.
    if (in.touchCount() > 0) {
        if (in.touchCount() > 1)
            touchSpoiled_ = true;
        for (const sf::Touch& t : in.touches()) {
            if (t.phase == sf::TouchPhase::Began && touchId_ < 0 && in.touchCount() == 1) {
                touchId_ = t.id;
                pressAt_ = t.position;
                touchSpoiled_ = overUi(t.position);
                pressPick_ = touchSpoiled_ || !inBattle ? sf::ObjectRef{} : pickRef(t.position);
            } else if (t.id == touchId_) {
                if (moved(t.position))
                    touchSpoiled_ = true;
                if (t.phase == sf::TouchPhase::Ended || t.phase == sf::TouchPhase::Canceled) {
                    if (!touchSpoiled_ && t.phase == sf::TouchPhase::Ended && inBattle)
                        release(t.position);
                    touchId_ = -1;
                }
            }
        }
        return;
    }
    touchId_ = -1;

    // Mouse: the left button pressed and released within clickSlop pixels, not over the interface.
    if (in.mouseButtonDown(0)) {
        pressed_ = !overUi(in.mousePosition());
        pressAt_ = in.mousePosition();
        pressPick_ = pressed_ && inBattle ? pickRef(pressAt_) : sf::ObjectRef{};
    }
    if (pressed_ && in.mouseButton(0) && moved(in.mousePosition()))
        pressed_ = false; // a drag
    if (in.mouseButtonUp(0)) {
        if (pressed_ && !moved(in.mousePosition()) && inBattle)
            release(in.mousePosition());
        pressed_ = false;
    }
}

void FollowCamera::readWheel() {
    if (!following())
        return;
    const float notches = input().axis("Mouse ScrollWheel") / kAxisPerNotch;
    if (notches != 0) // forward (away from the player) goes closer
        currentDistance = std::clamp(currentDistance - notches * zoomStep, minDistance, maxDistance);
}

bool FollowCamera::takeEscape() {
    if (!following())
        return false;
    stop();
    return true;
}

// ---- Picking ------------------------------------------------------------------------------------

sf::Object* FollowCamera::pick(sf::Vec2 screenPoint) {
    const sf::render::Camera* cam = sf::render::Camera::main(world());
    if (!cam)
        return nullptr;
    const auto ray = cam->screenPointToRay(screenPoint);
    const sf::Vec3 dir = glm::normalize(ray.direction);
    const auto mask = sf::physics::layerBit(kSoldierLayer) | sf::physics::layerBit(kGroundLayer);
    const auto hit =
        sf::physics::raycast(world(), ray.origin, dir, sf::physics::kUnlimitedDistance, mask, false);
    if (hit)
        if (sf::Object* s = livingSoldierOf(hit->object))
            return s;

    // A near miss: the soldier whose body axis passes closest to the ray, in front of the ground.
    const float limit = hit ? hit->distance + pickRadius : std::numeric_limits<float>::infinity();
    sf::Object* best = nullptr;
    float bestMiss = pickRadius;
    for (std::string_view tag : {kPlayerArmyTag, kEnemyArmyTag}) {
        for (sf::Object* o : world().findAllWithTag(tag)) {
            if (!livingSoldierOf(o))
                continue;
            // Closest points of the ray (origin + s dir) and the body's segment (feet + t up).
            const sf::Vec3 feet = o->transform().position();
            const sf::Vec3 w0 = ray.origin - feet;
            const float b = dir.y; // dir . up
            const float d = glm::dot(dir, w0);
            const float e = w0.y; // up . w0
            const float denom = 1 - b * b;
            float t = denom > 1e-6f ? (e - b * d) / denom : 0.0f;
            t = std::clamp(t, 0.0f, kBodyHeight);
            const float s = glm::dot(feet + sf::Vec3(0, t, 0) - ray.origin, dir);
            if (s <= 0 || s > limit)
                continue;
            const float miss = glm::length(ray.origin + dir * s - (feet + sf::Vec3(0, t, 0)));
            if (miss < bestMiss) {
                bestMiss = miss;
                best = o;
            }
        }
    }
    return best;
}

sf::ObjectRef FollowCamera::pickRef(sf::Vec2 screenPoint) {
    sf::Object* s = pick(screenPoint);
    return s ? s->ref() : sf::ObjectRef{};
}

void FollowCamera::release(sf::Vec2 screenPoint) {
    // The soldier under the pointer when it went down: the one the player saw, even if it has
    // walked on since (a running soldier crosses many pixels in a slow click).
    sf::Object* seen = livingSoldierOf(pressPick_.get());
    pressPick_ = {};
    if (seen)
        follow(*seen);
    else
        clickAt(screenPoint);
}

bool FollowCamera::clickAt(sf::Vec2 screenPoint) {
    if (sf::Object* soldier = pick(screenPoint))
        return follow(*soldier);
    stop();
    return false;
}

// ---- Following ----------------------------------------------------------------------------------

bool FollowCamera::follow(sf::Object& soldier) {
    sf::Object* s = livingSoldierOf(&soldier);
    if (s != &soldier)
        return false;
    sf::Object* cam = camera_.get();
    if (!cam)
        return false;
    if (state_ == State::Rig) {
        savedLocalPosition_ = cam->transform().localPosition();
        savedLocalRotation_ = cam->transform().localRotation();
        eased_ = false; // fly in from the rig's view
    }
    target = soldier.ref();
    state_ = State::Following;
    feet_ = soldier.transform().position();
    if (!eased_)
        yaw_ = yawOf(soldier.transform());
    name_ = troopName(soldier);
    enemy_ = soldier.compareTag(kEnemyArmyTag);
    army_ = enemy_ ? "Enemy army" : "Your army";
    const Unit* u = soldier.getComponent<Unit>();
    startLives_ = u && u->startLives > 0 ? u->startLives : (u ? u->lives : 0);
    bodyLeft_ = 0;
    updatePanel();
    return true;
}

void FollowCamera::stop() {
    if (state_ == State::Rig)
        return;
    state_ = State::Rig;
    target = {};
    bodyLeft_ = 0;
    if (sf::Object* cam = camera_.get()) {
        cam->transform().setLocalPosition(savedLocalPosition_);
        cam->transform().setLocalRotation(savedLocalRotation_);
    }
    updatePanel();
    placeMarker();
}

void FollowCamera::enterBody() {
    state_ = State::Body;
    target = {};
    bodyLeft_ = bodySeconds;
    updatePanel();
    placeMarker();
}

std::optional<float> FollowCamera::groundUnder(float x, float z, float fromY) {
    const auto hit = sf::physics::raycast(world(), {x, fromY, z}, {0, -1, 0}, sf::physics::kUnlimitedDistance,
                                          sf::physics::layerBit(kGroundLayer), false);
    if (!hit)
        return std::nullopt;
    return hit->point.y;
}

sf::Vec3 FollowCamera::aimFor(sf::Vec3 look, float yaw) {
    const float p = pitch * sf::kDegToRad;
    const float y = yaw * sf::kDegToRad;
    const sf::Vec3 back{-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p)};
    sf::Vec3 eye = look + back * currentDistance;
    // A hill between the soldier and the camera: stop in front of it.
    const auto hill = sf::physics::raycast(world(), look, back, currentDistance,
                                           sf::physics::layerBit(kGroundLayer), false);
    if (hill)
        eye = look + back * std::max(hill->distance - kHillMargin, 0.5f);
    if (const auto g = groundUnder(eye.x, eye.z, std::max(eye.y, look.y) + kProbeAbove))
        eye.y = std::max(eye.y, *g + groundClearance);
    return eye;
}

void FollowCamera::onLateFrame() {
    if (state_ == State::Rig)
        return;
    sf::Object* cam = camera_.get();
    if (!cam) {
        state_ = State::Rig;
        return;
    }
    const float dt = float(time().unscaledDeltaTime);
    const bool paused = time().timeScale == 0;

    if (state_ == State::Following) {
        sf::Object* s = livingSoldierOf(target.get());
        if (!s || s != target.get()) {
            enterBody();
        } else {
            feet_ = s->transform().position();
            const float a = 1 - std::exp(-smoothing * 0.5f * dt);
            yaw_ += angleBetween(yawOf(s->transform()), yaw_) * a;
        }
    }
    if (state_ == State::Body) {
        if (!paused)
            bodyLeft_ -= dt;
        if (bodyLeft_ <= 0) {
            stop();
            return;
        }
    }

    // The body lies on the ground: look lower at it.
    const float height = state_ == State::Body ? lookHeight * 0.3f : lookHeight;
    const sf::Vec3 lookAim = feet_ + sf::Vec3(0, height, 0);
    const sf::Vec3 eyeAim = aimFor(lookAim, yaw_);
    if (!eased_) {
        eye_ = cam->transform().position();
        look_ = eye_ + cam->transform().forward() * glm::length(lookAim - eye_);
        eased_ = true;
    }
    const float a = 1 - std::exp(-smoothing * dt);
    eye_ += (eyeAim - eye_) * a;
    look_ += (lookAim - look_) * std::min(1.0f, a * 1.6f);
    // The eased path may cut a hill's edge: never below the ground under the camera.
    if (const auto g = groundUnder(eye_.x, eye_.z, std::max(eye_.y, look_.y) + kProbeAbove))
        eye_.y = std::max(eye_.y, *g + groundClearance);

    sf::Transform& t = cam->transform();
    t.setPosition(eye_);
    if (glm::length(look_ - eye_) > 1e-4f)
        t.lookAt(look_);
    updatePanel();
    placeMarker();
}

void FollowCamera::placeMarker() {
    sf::Object* m = marker.get();
    if (!m)
        return;
    const sf::render::Camera* cam = sf::render::Camera::main(world());
    const sf::Object* canvasObject = m->parent();
    const auto* area = canvasObject ? canvasObject->getComponent<sf::ui::UiRect>() : nullptr;
    auto* rect = m->getComponent<sf::ui::UiRect>();
    bool shown = state_ == State::Following && cam && area && rect;
    if (shown) {
        const sf::Vec3 p = cam->worldToScreenPoint(feet_ + sf::Vec3(0, kMarkerHeight, 0));
        const sf::Vec2 perUnit = area->pixelsPerUnit();
        shown = p.z > 0 && perUnit.x > 0 && perUnit.y > 0;
        if (shown)
            rect->anchoredPosition = (sf::Vec2(p.x, p.y) - area->screenRect().min()) / perUnit;
    }
    if (m->activeSelf() != shown)
        m->setActive(shown);
}

// ---- The panel ------------------------------------------------------------------------------------

void FollowCamera::buildPanel() {
    sf::World& w = world();
    sf::Object* parent = canvas.get();
    if (!parent)
        parent = w.find(kCanvasName);
    if (!parent)
        return; // a scene without the battle interface: the view works without its panel
    using A = sf::ui::Alignment;
    // Top left below the coins (the troop panel is away in the battle), clear of the fight in the
    // middle of the view and of the battle indicator at the foot.
    sf::Object& p =
        uiElement(w, *parent, "Follow Panel", {0, 1}, {0, 1}, {0, 1}, {16, kPanelTop}, {640, 164});
    box(p, kPanelColour);
    // Below the panels that must cover it (pause, end and rank panels).
    for (std::string_view above : kPanelsAbove)
        if (sf::Object* o = parent->findChild(above)) {
            p.setSiblingIndex(o->siblingIndex());
            break;
        }
    sf::Object& name = uiElement(w, p, "Name", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-48, 50});
    label(name, "", 40, kTextColour, A::Left, true);
    nameText_ = name.ref();
    sf::Object& army = uiElement(w, p, "Army", {0, 1}, {1, 1}, {0.5f, 1}, {0, -16}, {-48, 40});
    label(army, "", 28, kDimColour, A::Right, true);
    armyText_ = army.ref();
    sf::Object& track = uiElement(w, p, "Health", {0, 1}, {1, 1}, {0.5f, 1}, {0, -70}, {-48, 40});
    box(track, kTrackColour);
    sf::Object& fill = uiElement(w, track, "Fill", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-6, -6});
    sf::ui::Image& f = box(fill, kHealthyColour);
    f.imageType = sf::ui::ImageType::Filled;
    f.fillMethod = sf::ui::FillMethod::Horizontal;
    f.fillOrigin = 0;
    f.fillAmount = 1;
    fill_ = fill.ref();
    sf::Object& lives = uiElement(w, track, "Lives", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& livesLabel = label(lives, "", 28, kTextColour, A::Center, true);
    livesLabel.raycastTarget = false;
    livesText_ = lives.ref();
    sf::Object& hint = uiElement(w, p, "Hint", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-48, 34});
    const CharacterPlacement* c = controller_.get();
    label(hint,
          c && c->mobile ? "Pinch: zoom    Tap the ground or the joystick: back"
                         : "Wheel: zoom    Esc or a click on the ground: back to the field",
          22, kDimColour, A::Center, false);
    panel = p.ref();
    p.setActive(false);

    // The mark over the followed soldier: placed in canvas units from the canvas's corner.
    // A pin: a gold square on a stem whose foot touches the point just over the head.
    sf::Object& m = uiElement(w, *parent, "Follow Marker", {0, 0}, {0, 0}, {0.5f, 0}, {0, 0}, {24, 44});
    sf::Object& stem = uiElement(w, m, "Stem", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {5, 24});
    box(stem, kMarkerColour);
    stem.addComponent<sf::ui::Outline>().effectColor = sf::Color{0, 0, 0, 0.85f};
    sf::Object& head = uiElement(w, m, "Head", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {24, 24});
    box(head, kMarkerColour);
    head.addComponent<sf::ui::Outline>().effectColor = sf::Color{0, 0, 0, 0.85f};
    m.setSiblingIndex(p.siblingIndex());
    marker = m.ref();
    m.setActive(false);
}

void FollowCamera::placeBelowBanner(sf::Object& p) {
    // A watched battle's banner hangs from the top edge below the top bar, as wide as its
    // caption; the panel, under the coin box, keeps clear of it by going below it.
    auto* rect = p.getComponent<sf::ui::UiRect>();
    sf::Object* parent = p.parent();
    if (!rect || !parent)
        return;
    float top = kPanelTop;
    if (const sf::Object* b = parent->findChild(kBannerName); b && b->activeSelf())
        if (const auto* r = b->getComponent<sf::ui::UiRect>(); r && r->anchorMax.y == 1 && r->pivot.y == 1)
            top = std::min(top, r->anchoredPosition.y - r->sizeDelta.y - kPanelGap);
    rect->anchoredPosition.y = top;
}

void FollowCamera::updatePanel() {
    sf::Object* p = panel.get();
    if (!p)
        return;
    const bool show = following();
    if (p->activeSelf() != show) {
        p->setActive(show);
        if (show)
            placeBelowBanner(*p);
    }
    if (!show)
        return;
    float lives = 0;
    if (state_ == State::Following)
        if (const sf::Object* s = target.get())
            if (const Unit* u = s->getComponent<Unit>())
                lives = std::max(0.0f, u->lives);
    const float share = startLives_ > 0 ? std::clamp(lives / startLives_, 0.0f, 1.0f) : 0.0f;
    auto setText = [](const sf::ObjectRef& o, std::string s) {
        if (sf::Object* x = o.get())
            if (auto* t = x->getComponent<sf::ui::Text>())
                t->text = std::move(s);
    };
    setText(nameText_, name_);
    if (sf::Object* a = armyText_.get())
        if (auto* t = a->getComponent<sf::ui::Text>()) {
            t->text = army_;
            t->color = enemy_ ? kEnemyColour : kPlayerColour;
        }
    setText(livesText_, state_ == State::Body
                            ? std::string("Fallen")
                            : fmt::format("{} / {}", sf::ui::formatNumber(int(std::ceil(lives))),
                                          sf::ui::formatNumber(int(std::lround(startLives_)))));
    if (sf::Object* f = fill_.get())
        if (auto* img = f->getComponent<sf::ui::Image>()) {
            img->fillAmount = share;
            const sf::Vec4 c = glm::mix(kWoundedColour.vec(), kHealthyColour.vec(), share);
            img->color = sf::Color{c.x, c.y, c.z, c.w};
        }
}

} // namespace game

using game::FollowCamera;
SF_BEHAVIOUR(FollowCamera, "Follows a clicked soldier from behind, with its lives shown; Escape goes back",
             SF_FIELD(distance, "distance from the look point when following starts, world units"),
             SF_FIELD(minDistance, "nearest distance the wheel reaches, world units"),
             SF_FIELD(maxDistance, "farthest distance the wheel reaches, world units"),
             SF_FIELD(zoomStep, "world units of distance per wheel notch"),
             SF_FIELD(pitch, "degrees above the soldier's level of the camera's line to it"),
             SF_FIELD(lookHeight, "height of the look point above the soldier's feet, world units"),
             SF_FIELD(smoothing, "easing rate towards the aim, 1/s of real time"),
             SF_FIELD(groundClearance, "least height above the ground under the camera, world units"),
             SF_FIELD(bodySeconds, "real seconds on a fallen soldier before the rig view comes back"),
             SF_FIELD(pickRadius, "world units from a soldier's body axis within which a click picks it"),
             SF_FIELD(clickSlop, "pixels the pointer may move between press and release of a click"),
             SF_FIELD(canvas, "the battle interface's canvas; empty: the object named \"Battle UI\""),
             SF_FIELD(target, "run-time: the soldier followed"),
             SF_FIELD(currentDistance, "run-time: the distance in use, world units"),
             SF_FIELD(panel, "run-time: the panel with the soldier's name, army and lives"),
             SF_FIELD(marker, "run-time: the gold mark over the followed soldier's head"));
