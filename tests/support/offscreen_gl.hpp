#pragma once
// A hidden window with its OpenGL 3.3 context and a renderer over it, for the tests and benchmarks
// that draw. Runs under SDL_VIDEODRIVER=offscreen (Mesa llvmpipe); where no context can be made
// `error` says why and the caller skips (tests) or stops (benchmarks). The program links sf_render
// and sf_platform_window.
#include <sf/platform/window.hpp>
#include <sf/render/renderer.hpp>

#include <memory>
#include <string>
#include <utility>

namespace sf::test {

class OffscreenGl {
  public:
    OffscreenGl() = default;
    OffscreenGl(OffscreenGl&& other) noexcept { *this = std::move(other); }
    OffscreenGl& operator=(OffscreenGl&& other) noexcept {
        close();
        window = std::move(other.window);
        renderer = std::move(other.renderer);
        error = std::move(other.error);
        return *this;
    }
    ~OffscreenGl() { close(); }

    /// A hidden `width` x `height` window (pixels) without vertical sync, and a renderer.
    static OffscreenGl open(int width, int height) {
        OffscreenGl gl;
        platform::WindowDesc d;
        d.width = width;
        d.height = height;
        d.hidden = true;
        d.vSync = 0;
        auto w = platform::Window::create(d);
        if (!w.window) {
            gl.error = "no window: " + w.error;
            return gl;
        }
        gl.window = std::move(w.window);
        auto r = render::Renderer::create();
        if (!r.renderer) {
            gl.error = "no renderer: " + r.error;
            gl.window.reset();
            return gl;
        }
        gl.renderer = std::move(r.renderer);
        return gl;
    }
    explicit operator bool() const { return renderer != nullptr; }
    /// The renderer needs the context: it goes before the window.
    void close() {
        renderer.reset();
        window.reset();
    }

    std::unique_ptr<platform::Window> window;
    std::unique_ptr<render::Renderer> renderer;
    std::string error; ///< why there is no renderer ("no window: ...", "no renderer: ...")
};

} // namespace sf::test
