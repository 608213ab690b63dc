/*
 * Collects raw key, mouse, touch and gamepad changes and turns them into a state that stays
 * constant between two calls of update. The setters only record what was fed; update then
 * publishes it, and the query methods read the published side. Keys and buttons go through a small
 * queue per key that releases one change per update, so a quick press and release is seen as two
 * separate frames. Names are mapped to array positions, and unknown ones are logged once and read
 * as inactive. A scripted source replays prepared events through the same setters, keyed by frame
 * number.
 */
#include <sf/core/assert.hpp>
#include <sf/core/input.hpp>
#include <sf/log.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <set>
#include <unordered_map>

namespace sf {

namespace {

// The position in this list is the key's index into keys_: "a" is 0, "z" is 25, "0" is 26, "9" is
// 35 and "space" is 36. Inserting a name shifts the index of all names after it.
const std::vector<std::string>& keyNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (char c = 'a'; c <= 'z'; ++c)
            n.emplace_back(1, c);
        for (char c = '0'; c <= '9'; ++c)
            n.emplace_back(1, c);
        for (const char* s :
             {"space", "return",     "escape",      "tab",       "backspace",  "delete",   "insert",
              "home",  "end",        "page up",     "page down", "up",         "down",     "left",
              "right", "left shift", "right shift", "left ctrl", "right ctrl", "left alt", "right alt",
              "-",     "=",          "[",           "]",         ";",          "'",        ",",
              ".",     "/",          "\\",          "`",         "enter"})
            n.emplace_back(s);
        // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on "f" + std::to_string(i).
        for (int i = 1; i <= 12; ++i)
            n.emplace_back("f").append(std::to_string(i));
        // The brackets keep these names apart from the plain digits added above.
        for (int i = 0; i <= 9; ++i)
            n.emplace_back("[").append(std::to_string(i)).append("]");
        return n;
    }();
    return names;
}

// The kind is part of the stored key, so the same wrong name is logged once as a key and once as
// an axis. Without the set, a query made every frame would log every frame.
void reportUnknown(std::string_view what, std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    std::string key = std::string(what) + ":" + std::string(name);
    if (reported.insert(key).second)
        log::error("input: unknown {} name \"{}\"", what, name);
}

} // namespace

int Input::keyIndex(std::string_view name) {
    // The map's keys are views into the strings of keyNames(). That vector is static and isn't
    // changed after it is built, so the views stay valid.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& names = keyNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            m.emplace(names[i], int(i));
        return m;
    }();
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
}

// An index out of range gives an empty name.
std::string_view Input::keyName(int index) {
    const auto& names = keyNames();
    return index >= 0 && std::size_t(index) < names.size() ? std::string_view(names[std::size_t(index)]) : "";
}

int Input::keyCount() {
    return int(keyNames().size());
}

Input::Input() {
    // The queries use a name's index on keys_ without another upper bound check, so the name list
    // has to fit.
    SF_ASSERT(keyNames().size() <= std::size_t(kMaxKeys), "raise Input::kMaxKeys");
}

// Returns -1 after reporting an unknown name; callers must test for it before indexing.
int Input::lookup(std::string_view name) const {
    int i = keyIndex(name);
    if (i < 0)
        reportUnknown("key", name);
    return i;
}

bool Input::key(std::string_view name) const {
    int i = lookup(name);
    return i >= 0 && keys_[std::size_t(i)].held;
}
// True only between the update that took the press from the queue and the next update, which
// clears the flag.
bool Input::keyDown(std::string_view name) const {
    int i = lookup(name);
    return i >= 0 && keys_[std::size_t(i)].down;
}
bool Input::keyUp(std::string_view name) const {
    int i = lookup(name);
    return i >= 0 && keys_[std::size_t(i)].up;
}
// Looks at keys and mouse buttons only; gamepad buttons and touches don't count.
bool Input::anyKey() const {
    for (auto& k : keys_)
        if (k.held)
            return true;
    for (auto& b : buttons_)
        if (b.held)
            return true;
    return false;
}
bool Input::anyKeyDown() const {
    for (auto& k : keys_)
        if (k.down)
            return true;
    for (auto& b : buttons_)
        if (b.down)
            return true;
    return false;
}
// An index out of range simply reads as not held, with no log entry, unlike an unknown key name.
bool Input::mouseButton(int b) const {
    return b >= 0 && b < kButtons && buttons_[std::size_t(b)].held;
}
bool Input::mouseButtonDown(int b) const {
    return b >= 0 && b < kButtons && buttons_[std::size_t(b)].down;
}
bool Input::mouseButtonUp(int b) const {
    return b >= 0 && b < kButtons && buttons_[std::size_t(b)].up;
}

float Input::axis(std::string_view name) const {
    // The index isn't tested for -1, so only names that exist in keyNames() may be passed in here.
    auto held = [this](const char* k) { return keys_[std::size_t(keyIndex(k))].held ? 1.0f : 0.0f; };
    if (name == "Horizontal") {
        // The max makes two keys for one direction count once: "d" and "right" together give 1,
        // not 2. Opposite directions cancel, so "d" with "a" gives 0.
        float v = std::max(held("d"), held("right")) - std::max(held("a"), held("left"));
        return std::clamp(v, -1.0f, 1.0f);
    }
    if (name == "Vertical") {
        float v = std::max(held("w"), held("up")) - std::max(held("s"), held("down"));
        return std::clamp(v, -1.0f, 1.0f);
    }
    // Scaled per update, not per second: a mouse delta of 20 reads as 2.
    if (name == "Mouse X")
        return mouseDelta_.x * 0.1f;
    if (name == "Mouse Y")
        return mouseDelta_.y * 0.1f;
    if (name == "Mouse ScrollWheel")
        return scroll_ * 0.1f;
    reportUnknown("axis", name);
    return 0.0f;
}

// The reference points into touches_, which update rebuilds, so it mustn't be kept past the next
// update.
const Touch& Input::touch(int i) const {
    SF_ASSERT(i >= 0 && i < touchCount(), "Input::touch({}) with {} touches: check touchCount() first", i,
              touchCount());
    return touches_[std::size_t(i)];
}

// Takes effect at a later update; until then key, keyDown and keyUp still give the old state.
void Input::setKey(std::string_view name, bool down) {
    int i = lookup(name);
    if (i < 0)
        return;
    feedLevel(keys_[std::size_t(i)], down);
}

void Input::setMouseButton(int b, bool down) {
    if (b < 0 || b >= kButtons)
        return;
    feedLevel(buttons_[std::size_t(b)], down);
}

// Compares with the level fed last, not with the published one, so repeated presses from key
// repeat are dropped and the queued levels alternate. If a full queue ends in down, up and a new
// down arrives, the last up is removed and the queue again ends in down.
void Input::feedLevel(KeyState& k, bool down) {
    if (down == k.fedDown)
        return;
    k.fedDown = down;
    if (k.queuedCount < kMaxQueued) {
        k.queued[std::size_t(k.queuedCount++)] = down;
        return;
    }
    // Full: the newest change is undone instead of queued, which keeps the queue alternating
    // and ending at the level fed last.
    --k.queuedCount;
}

void Input::setMousePosition(Vec2 p) {
    // The first known position also becomes the previous one; otherwise the first update would
    // report a jump from the initial position as mouse movement.
    if (!mouseKnown_) {
        lastMouse_ = p;
        mouseKnown_ = true;
    }
    fedMouse_ = p;
}

// Adds up across calls until update consumes it, so several motion events in one frame aren't
// lost.
void Input::addMouseMotion(Vec2 d) {
    fedMotion_ += d;
}
void Input::addScroll(float n) {
    fedScroll_ += n;
}

// A second begin for an id that is still down only moves that touch, which avoids two live entries
// with one id.
void Input::touchBegan(int id, Vec2 p) {
    for (auto& t : fedTouches_) {
        if (t.id == id && !t.endedSinceUpdate) {
            t.position = p;
            return;
        }
    }
    fedTouches_.push_back({id, p, p, true, false, false});
}

void Input::touchMoved(int id, Vec2 p) {
    for (auto& t : fedTouches_)
        if (t.id == id && !t.endedSinceUpdate)
            t.position = p;
}

// Only marks the touch; the entry has to stay in the list until update has reported it as Ended.
void Input::touchEnded(int id, Vec2 p) {
    for (auto& t : fedTouches_) {
        if (t.id == id && !t.endedSinceUpdate) {
            t.position = p;
            t.endedSinceUpdate = true;
        }
    }
}

namespace {
constexpr std::array<std::string_view, 15> kPadButtonNames = {"a",
                                                              "b",
                                                              "x",
                                                              "y",
                                                              "back",
                                                              "guide",
                                                              "start",
                                                              "left stick",
                                                              "right stick",
                                                              "left shoulder",
                                                              "right shoulder",
                                                              "dpad up",
                                                              "dpad down",
                                                              "dpad left",
                                                              "dpad right"};
// The order matters: setPadAxis and update treat index 4 and above as triggers, so the sticks must
// fill 0 to 3.
constexpr std::array<std::string_view, 6> kPadAxisNames = {"left x",  "left y",       "right x",
                                                           "right y", "left trigger", "right trigger"};
} // namespace

int Input::padButtonIndex(std::string_view name) {
    for (std::size_t i = 0; i < kPadButtonNames.size(); ++i)
        if (kPadButtonNames[i] == name)
            return int(i);
    return -1;
}

int Input::padAxisIndex(std::string_view name) {
    for (std::size_t i = 0; i < kPadAxisNames.size(); ++i)
        if (kPadAxisNames[i] == name)
            return int(i);
    return -1;
}

void Input::setPadButton(std::string_view name, bool down) {
    const int i = padButtonIndex(name);
    if (i < 0) {
        reportUnknown("gamepad button", name);
        return;
    }
    feedLevel(padButtons_[std::size_t(i)], down);
}

void Input::setPadAxis(std::string_view name, float value) {
    const int i = padAxisIndex(name);
    if (i < 0) {
        reportUnknown("gamepad axis", name);
        return;
    }
    const bool trigger = i >= 4;
    // NaN and infinities become 0, since clamp wouldn't remove a NaN. Triggers are limited to 0 to
    // 1, sticks to -1 to 1.
    fedPadAxes_[std::size_t(i)] =
        std::clamp(std::isfinite(value) ? value : 0.0f, trigger ? 0.0f : -1.0f, 1.0f);
}

// Buttons are released through the queue, so padButtonUp still fires for those held; the axes drop
// to 0 at the next update.
void Input::releasePad() {
    for (auto& k : padButtons_)
        feedLevel(k, false);
    fedPadAxes_.fill(0.0f);
}

bool Input::padButton(std::string_view name) const {
    const int i = padButtonIndex(name);
    if (i < 0)
        reportUnknown("gamepad button", name);
    return i >= 0 && padButtons_[std::size_t(i)].held;
}

bool Input::padButtonDown(std::string_view name) const {
    const int i = padButtonIndex(name);
    if (i < 0)
        reportUnknown("gamepad button", name);
    return i >= 0 && padButtons_[std::size_t(i)].down;
}

bool Input::padButtonUp(std::string_view name) const {
    const int i = padButtonIndex(name);
    if (i < 0)
        reportUnknown("gamepad button", name);
    return i >= 0 && padButtons_[std::size_t(i)].up;
}

float Input::padAxis(std::string_view name) const {
    const int i = padAxisIndex(name);
    if (i < 0) {
        reportUnknown("gamepad axis", name);
        return 0.0f;
    }
    // The value from the last update, with the dead zone already taken out.
    return padAxes_[std::size_t(i)];
}

// Feeds releases rather than clearing the state, so the game still sees the up edges and the Ended
// touches in the following updates.
void Input::releaseAll() {
    for (auto& k : keys_)
        feedLevel(k, false);
    for (auto& b : buttons_)
        feedLevel(b, false);
    for (auto& t : fedTouches_)
        t.endedSinceUpdate = true;
    releasePad(); // the system sends no controller events to a window without focus
}

// Takes at most one change from the queue. A press and release fed together to an idle key gives
// down and held in the first update, then up in the second. The edges compare the new level with
// the old held, so held must be assigned last.
void Input::advance(KeyState& k) {
    k.down = k.up = false;
    if (k.queuedCount == 0)
        return;
    const bool level = k.queued[0];
    for (int i = 1; i < k.queuedCount; ++i)
        k.queued[std::size_t(i - 1)] = k.queued[std::size_t(i)];
    --k.queuedCount;
    k.down = level && !k.held;
    k.up = !level && k.held;
    k.held = level;
}

// Meant to run once per frame, after the input for that frame has been fed; each call ends the
// down and up flags of the one before.
void Input::update() {
    for (auto& k : keys_)
        advance(k);
    for (auto& k : padButtons_)
        advance(k);
    for (std::size_t i = 0; i < padAxes_.size(); ++i) {
        const float v = fedPadAxes_[i];
        if (i >= 4) { // triggers: a light rest pressure reads as 0 too
            // Rescaled so that the output starts at 0 at the edge of the dead zone and still
            // reaches 1. With a dead zone of 0.2, for example, 0.6 would read as 0.5.
            padAxes_[i] = v <= kPadDeadZone ? 0.0f : (v - kPadDeadZone) / (1.0f - kPadDeadZone);
        } else {
            // The same scaling on the magnitude; copysign then restores the direction.
            const float a = std::abs(v);
            padAxes_[i] =
                a <= kPadDeadZone ? 0.0f : std::copysign((a - kPadDeadZone) / (1.0f - kPadDeadZone), v);
        }
    }
    for (auto& b : buttons_)
        advance(b);
    mouse_ = fedMouse_;
    // Position changes and relative motion add up: going from x 10 to 14 with a fed motion of 1
    // gives 5. It must be computed before lastMouse_ is overwritten.
    mouseDelta_ = (fedMouse_ - lastMouse_) + fedMotion_;
    lastMouse_ = fedMouse_;
    fedMotion_ = {0, 0};
    scroll_ = fedScroll_;
    fedScroll_ = 0;

    touches_.clear();
    for (auto& t : fedTouches_) {
        Touch out;
        out.id = t.id;
        out.position = t.position;
        // A touch not reported before has no earlier position to compare with, so its delta is
        // zero.
        out.delta = t.reported ? t.position - t.lastPosition : Vec2(0, 0);
        // Tested before the end flag, so even a touch that has already ended is first shown as
        // Began.
        if (!t.reported)
            out.phase = TouchPhase::Began;
        else if (t.endedSinceUpdate)
            out.phase = TouchPhase::Ended;
        else if (out.delta != Vec2(0, 0))
            out.phase = TouchPhase::Moved;
        else
            out.phase = TouchPhase::Stationary;
        touches_.push_back(out);
        // Set only after the delta is taken, so the next update measures from the position
        // reported now.
        t.lastPosition = t.position;
        t.beganSinceUpdate = false;
        t.reported = true;
    }
    // A touch that began and ended between two frames is reported once as Began; it ends in the
    // next frame. Touches reported as Ended are dropped now.
    std::erase_if(fedTouches_, [this](const FedTouch& t) {
        for (const Touch& r : touches_)
            if (r.id == t.id && r.phase == TouchPhase::Ended)
                return true;
        return false;
    });
}

// --- ScriptedInput -----------------------------------------------------------------------------

ScriptedInput& ScriptedInput::holdKey(std::string key, std::uint64_t from, std::uint64_t to) {
    // The name is copied here and moved only in the next line; the other way round, the press
    // would get a moved-from string.
    events_.push_back({from, Kind::KeyDown, key});
    events_.push_back({to + 1, Kind::KeyUp, std::move(key)});
    return *this;
}

// The range includes both ends, with the release fed at to + 1.
ScriptedInput& ScriptedInput::holdMouseButton(int button, std::uint64_t from, std::uint64_t to) {
    Event d{from, Kind::ButtonDown, {}};
    d.button = button;
    Event u{to + 1, Kind::ButtonUp, {}};
    u.button = button;
    events_.push_back(d);
    events_.push_back(u);
    return *this;
}

ScriptedInput& ScriptedInput::moveMouse(Vec2 p, std::uint64_t frame) {
    Event e{frame, Kind::Mouse, {}};
    e.v = p;
    events_.push_back(e);
    return *this;
}

// Counts for one update only, as update resets the fed scroll amount.
ScriptedInput& ScriptedInput::scroll(float notches, std::uint64_t frame) {
    Event e{frame, Kind::Scroll, {}};
    e.amount = notches;
    events_.push_back(e);
    return *this;
}

ScriptedInput& ScriptedInput::touch(int id, TouchPhase phase, Vec2 p, std::uint64_t frame) {
    // Canceled is replayed as an end, and Stationary as a move to p.
    Kind k = phase == TouchPhase::Began                                      ? Kind::TouchBegan
             : (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) ? Kind::TouchEnded
                                                                             : Kind::TouchMoved;
    Event e{frame, k, {}};
    // Touch events carry their id in the button field, which feed hands back as the id.
    e.button = id;
    e.v = p;
    events_.push_back(e);
    return *this;
}

ScriptedInput& ScriptedInput::holdPadButton(std::string button, std::uint64_t from, std::uint64_t to) {
    events_.push_back({from, Kind::PadDown, button});
    events_.push_back({to + 1, Kind::PadUp, std::move(button)});
    return *this;
}

// Stays in force until another event or releasePad changes it, because update doesn't reset the
// fed axes.
ScriptedInput& ScriptedInput::padAxis(std::string axis, float value, std::uint64_t frame) {
    Event e{frame, Kind::PadAxis, std::move(axis)};
    e.amount = value;
    events_.push_back(e);
    return *this;
}

// Both events carry the same frame; the queue in Input spreads them, so an idle button goes down
// in one update and up in the next.
ScriptedInput& ScriptedInput::tapMouse(int button, std::uint64_t frame) {
    events_.push_back({frame, Kind::ButtonDown, {}, button});
    events_.push_back({frame, Kind::ButtonUp, {}, button});
    return *this;
}

// Events of one frame are fed in the order they were added, which tapMouse relies on. The match is
// exact, so a frame number that is skipped loses its events, and one passed twice feeds them
// again, which would double a scroll. Calling this before Input::update makes the events visible
// in that same frame.
void ScriptedInput::feed(Input& in, std::uint64_t frame) {
    for (const Event& e : events_) {
        if (e.frame != frame)
            continue;
        switch (e.kind) {
        case Kind::KeyDown:
            in.setKey(e.key, true);
            break;
        case Kind::KeyUp:
            in.setKey(e.key, false);
            break;
        case Kind::ButtonDown:
            in.setMouseButton(e.button, true);
            break;
        case Kind::ButtonUp:
            in.setMouseButton(e.button, false);
            break;
        case Kind::Mouse:
            in.setMousePosition(e.v);
            break;
        case Kind::Scroll:
            in.addScroll(e.amount);
            break;
        case Kind::TouchBegan:
            in.touchBegan(e.button, e.v);
            break;
        case Kind::TouchMoved:
            in.touchMoved(e.button, e.v);
            break;
        case Kind::TouchEnded:
            in.touchEnded(e.button, e.v);
            break;
        case Kind::PadDown:
            in.setPadButton(e.key, true);
            break;
        case Kind::PadUp:
            in.setPadButton(e.key, false);
            break;
        case Kind::PadAxis:
            in.setPadAxis(e.key, e.amount);
            break;
        }
    }
}

} // namespace sf
