/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's event queue into the
 * engine's own WindowEvent list. create() sets up video, window, context and swap interval in that
 * order, since each needs the one before, and then tries to enable game controllers. pollEvents()
 * is the single place where input enters; it also opens and closes controllers as they come and
 * go, keeping them in pads_ until the destructor closes the rest. The remaining methods are thin
 * calls on the window and context that create() stored.
 */
#include <sf/platform/window.hpp>

#include <sf/log.hpp>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cctype>

namespace sf::platform {

namespace {
SDL_Window* win(void* w) {
    return static_cast<SDL_Window*>(w);
}

// SDL numbers the buttons left 1, middle 2, right 3; here right comes before middle, as 0 left, 1
// right, 2 middle.
int mapButton(Uint8 b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        // Further buttons go on after X2 without a clash: SDL's 6 becomes 5.
        return int(b) - 1;
    }
}
} // namespace

// Gives SDL's name for a key code in lower case, such as "left shift". A code SDL has no name for
// gives an empty string, which pollEvents() takes as a reason to drop the event.
std::string keyName(std::int32_t code) {
    std::string n = SDL_GetKeyName(SDL_Keycode(code));
    for (char& c : n)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return n;
}

// These names go into the same event field as keyboard names, so a pad's "a" and the keyboard's
// "a" differ only by the event type.
std::string padButtonName(int b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return "a";
    case SDL_CONTROLLER_BUTTON_B:
        return "b";
    case SDL_CONTROLLER_BUTTON_X:
        return "x";
    case SDL_CONTROLLER_BUTTON_Y:
        return "y";
    case SDL_CONTROLLER_BUTTON_BACK:
        return "back";
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return "guide";
    case SDL_CONTROLLER_BUTTON_START:
        return "start";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return "left stick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return "right stick";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return "left shoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return "right shoulder";
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return "dpad up";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return "dpad down";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return "dpad left";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return "dpad right";
    default:
        return {}; // paddles, touch pad, misc: not used
    }
}

std::string padAxisName(int a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return "left x";
    case SDL_CONTROLLER_AXIS_LEFTY:
        return "left y";
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return "right x";
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return "right y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return "left trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return "right trigger";
    default:
        return {};
    }
}

// The window in the result is set only with status Ok; any other status comes with an error text.
// Missing controllers or a refused swap interval do not make it fail.
Window::CreateResult Window::create(const WindowDesc& desc) {
    CreateResult r;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        r.status = WindowStatus::VideoUnavailable;
        r.error = std::string("SDL video: ") + SDL_GetError();
        return r;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (desc.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    if (desc.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Rounds down to a count the loop below can halve: 6 becomes 4, 3 becomes 2, and 1 or less
    // means no multisampling.
    int wanted = desc.msaaSamples >= 8 ? 8 : desc.msaaSamples >= 4 ? 4 : desc.msaaSamples >= 2 ? 2 : 0;
    // Each continue below halves the count, so 8 is followed by 4, 2 and 1. A count of 1 asks for
    // no multisampling and is the last try; starting from 0 there is just one try.
    for (int samples = wanted;; samples /= 2) {
        // The attributes have to be set before the window is created, because they choose its
        // pixel format. The reset clears what the previous try or other code left behind.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        SDL_Window* sw = SDL_CreateWindow(desc.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          std::max(desc.width, 1), std::max(desc.height, 1), flags);
        if (!sw) {
            if (samples > 1)
                continue; // try again with fewer samples
            r.status = WindowStatus::WindowFailed;
            r.error = std::string("SDL window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return r;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(sw);
        if (!ctx) {
            // Copied before the window is destroyed, since later SDL calls may overwrite the error
            // text.
            std::string err = SDL_GetError();
            SDL_DestroyWindow(sw);
            if (samples > 1)
                continue;
            r.status = WindowStatus::ContextFailed;
            r.error = "OpenGL 3.3 core context: " + err;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return r;
        }
        w->window_ = sw;
        w->context_ = ctx;
        // Holds the count that was asked for in the successful try; it is not read back from the
        // driver.
        w->samples_ = samples > 1 ? samples : 0;
        break;
    }
    w->fullscreen_ = desc.fullscreen;
    // Needs a current context, which SDL_GL_CreateContext has just made this one. glVersion() in
    // the log line below relies on the same.
    w->setVSync(desc.vSync);
    // Game controllers: the ones plugged in now arrive as "added" events on the first poll, later
    // ones whenever they are plugged in. Without the subsystem the game still plays.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
        w->padsReady_ = true;
    else
        log::warn("window: no game controllers: {}", SDL_GetError());
    log::info("window: {}x{}, OpenGL {}", desc.width, desc.height, w->glVersion());
    r.status = WindowStatus::Ok;
    r.window = std::move(w);
    return r;
}

// Takes things down in reverse order: controllers before their subsystem, the context before the
// window it draws to, and video last.
Window::~Window() {
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads_.clear();
    if (padsReady_)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(win(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A device index is only a position in SDL's present list and shifts as devices come and go, so
// pads_ is keyed by the instance id, which stays with a controller while it is connected and is
// what the removal event carries.
void Window::openPad(int deviceIndex, std::vector<WindowEvent>& out) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (auto& p : pads_)
        if (p.first == id)
            return; // SDL reports a controller found at start again when it is opened
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log::warn("window: game controller {} cannot be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    pads_.emplace_back(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad);
    const char* name = SDL_GameControllerName(pad);
    log::info("gamepad connected: {}", name ? name : "(no name)");
    WindowEvent ev;
    ev.type = EventType::PadAdded;
    // For both pad events this field is the number of controllers open after the change, not an
    // index: the first one added reports 1, and removing it reports 0.
    ev.button = int(pads_.size());
    out.push_back(ev);
}

// An id not in pads_, such as that of a controller that could not be opened, gives no event. The
// erase invalidates the iterator, so the loop must be left right after it.
void Window::closePad(std::int32_t instanceId, std::vector<WindowEvent>& out) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->first != instanceId)
            continue;
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
        pads_.erase(it);
        log::info("gamepad disconnected");
        WindowEvent ev;
        ev.type = EventType::PadRemoved;
        ev.button = int(pads_.size());
        out.push_back(ev);
        return;
    }
}

// Drains SDL's queue and appends to out without clearing it, so the caller empties the list
// between polls. Inside the switch, break leads to the push at the end of the loop, while continue
// drops the event.
void Window::pollEvents(std::vector<WindowEvent>& out) {
    SDL_Event e;
    // Touch positions are scaled by this size: 0.5 across a window 1280 wide gives 640. A resize
    // updates it on the way, so touches later in the same batch use the new size.
    glm::ivec2 sz = size();
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            ev.type = EventType::Quit;
            break;
        case SDL_WINDOWEVENT:
            // SDL sends this one for changes made by the program as well as by the user, unlike
            // SDL_WINDOWEVENT_RESIZED.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ev.type = EventType::Resized;
                ev.position = {float(e.window.data1), float(e.window.data2)};
                sz = {e.window.data1, e.window.data2};
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ev.type = EventType::FocusLost;
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ev.type = EventType::FocusGained;
            } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                // SDL by default also sends SDL_QUIT when the last window closes, so a caller may
                // see two Quit events for one click.
                quit_ = true;
                ev.type = EventType::Quit;
            } else {
                continue;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
            // Uses the key code, which follows the keyboard layout, not the physical position of
            // the key.
            ev.key = keyName(e.key.keysym.sym);
            ev.repeat = e.key.repeat != 0;
            if (ev.key.empty())
                continue;
            break;
        case SDL_TEXTINPUT:
            ev.type = EventType::TextInput;
            ev.text = e.text.text;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
            ev.button = mapButton(e.button.button);
            ev.position = {float(e.button.x), float(e.button.y)};
            // SDL can make mouse events out of touches, so one finger may arrive as both TouchDown
            // and MouseDown. The flag lets the caller ignore the copy.
            ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEMOTION:
            ev.type = EventType::MouseMove;
            ev.position = {float(e.motion.x), float(e.motion.y)};
            ev.delta = {float(e.motion.xrel), float(e.motion.yrel)};
            ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
            break;
        case SDL_MOUSEWHEEL: {
            ev.type = EventType::MouseWheel;
            // With a flipped wheel direction SDL reports reversed values; the factor turns them
            // back, so -1 becomes 1.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ev.delta = {e.wheel.preciseX * dir, e.wheel.preciseY * dir};
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            ev.position = {float(mx), float(my)};
            ev.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The same field means a device index here and an instance id in the removal event.
            // Both handlers push their own event, hence the continue.
            openPad(e.cdevice.which, out);
            continue;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(e.cdevice.which, out);
            continue;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::PadButtonDown : EventType::PadButtonUp;
            ev.key = padButtonName(e.cbutton.button);
            if (ev.key.empty())
                continue;
            break;
        case SDL_CONTROLLERAXISMOTION: {
            ev.type = EventType::PadAxis;
            ev.key = padAxisName(e.caxis.axis);
            if (ev.key.empty())
                continue;
            // SDL: sticks -32768..32767 with y down, triggers 0..32767.
            float v = std::max(float(e.caxis.value) / 32767.0f, -1.0f);
            // The division takes -32768 slightly past -1, which the clamp above cuts off. Negating
            // y makes up positive: a raw -32767 becomes 1. No dead zone is applied, so a stick at
            // rest can still report small values.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY || e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
                v = -v;
            ev.delta = {v, 0.0f};
            break;
        }
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            // One event per file (or dragged text); SDL hands over the string, ours to free.
            ev.type = e.type == SDL_DROPFILE ? EventType::FileDropped : EventType::TextDropped;
            if (e.drop.file) {
                ev.text = e.drop.file;
                SDL_free(e.drop.file);
            }
            if (ev.text.empty())
                continue;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            ev.type = e.type == SDL_FINGERDOWN ? EventType::TouchDown
                      : e.type == SDL_FINGERUP ? EventType::TouchUp
                                               : EventType::TouchMove;
            ev.touchId = std::int64_t(e.tfinger.fingerId);
            // Finger positions come normalised to 0..1 of the window.
            ev.position = {e.tfinger.x * float(sz.x), e.tfinger.y * float(sz.y)};
            ev.delta = {e.tfinger.dx * float(sz.x), e.tfinger.dy * float(sz.y)};
            break;
        default:
            continue;
        }
        out.push_back(std::move(ev));
    }
}

void Window::swap() {
    SDL_GL_SwapWindow(win(window_));
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(win(window_), static_cast<SDL_GLContext>(context_));
}

// The stored flag changes only when SDL accepts the switch, so after a refusal it still tells the
// mode in force.
bool Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warn("window: full screen {} refused: {}", on ? "on" : "off", SDL_GetError());
        return false;
    }
    fullscreen_ = on;
    return true;
}

// Sets how many screen refreshes a swap waits for and returns the interval settled on, which may
// differ from the request. Negative counts, SDL's adaptive sync, become 0.
int Window::setVSync(int count) {
    count = std::max(count, 0);
    if (SDL_GL_SetSwapInterval(count) != 0) {
        // A refused 2 is retried as 1, and a refused 1 as 0. A refused 0 has nothing to fall back
        // to, so the interval in force is read back instead.
        int fallback = count > 1 ? 1 : 0;
        if (fallback != count && SDL_GL_SetSwapInterval(fallback) == 0) {
            count = fallback;
        } else {
            log::warn("window: swap interval {} refused: {}", count, SDL_GetError());
            count = SDL_GL_GetSwapInterval();
        }
    }
    vSync_ = count;
    return count;
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(win(window_), &w, &h);
    return {w, h};
}

// In pixels, as glViewport needs, while size() is in window coordinates like the mouse. On a
// display scaled by two, a 1280x720 window can have a 2560x1440 drawable.
glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(win(window_), &w, &h);
    return {w, h};
}

void Window::setSize(int width, int height) {
    SDL_SetWindowSize(win(window_), std::max(width, 1), std::max(height, 1));
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(win(window_), title.c_str());
}

// Expects tightly packed rows of four bytes per pixel in the order R, G, B, A: a 64x64 icon needs
// at least 16384 bytes. The product is computed in size_t so that large sides do not overflow int.
bool Window::setIcon(const std::uint8_t* rgba, int width, int height, std::size_t bytes) {
    if (!rgba || width <= 0 || height <= 0 || bytes < std::size_t(width) * std::size_t(height) * 4)
        return false;
    // SDL only reads the pixels while setting the icon (it copies them), so the surface may borrow.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        log::warn("window: icon refused: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowIcon(win(window_), icon);
    SDL_FreeSurface(icon);
    return true;
}

// SDL answers from its stored state, which advances as events are pumped, so the value is as fresh
// as the last pollEvents().
Vec2 Window::mousePosition() const {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return {float(x), float(y)};
}

bool Window::touchScreen() const {
    return SDL_GetNumTouchDevices() > 0;
}

// glGetString returns null when no context is current, which gives "?".
std::string Window::glVersion() const {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return v ? v : "?";
}

} // namespace sf::platform
