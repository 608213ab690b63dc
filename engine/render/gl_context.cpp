// Whether an OpenGL context is current. Kept apart: the window-system headers define macros
// (None, Status, Bool) that must not leak into the renderer.
#include <epoxy/egl.h>
#include <epoxy/glx.h>

namespace sf::render::gl {

bool hasCurrentContext() {
    if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT)
        return true;
    return glXGetCurrentContext() != nullptr;
}

} // namespace sf::render::gl
