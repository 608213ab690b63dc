#pragma once
// Small OpenGL helpers private to the renderer: shader programs with cached uniform locations.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

namespace sf::render::gl {

/// True when an OpenGL context (EGL or GLX) is current on this thread.
bool hasCurrentContext();

class Program {
  public:
    Program() = default;
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    /// Compiles and links; `fragmentPrelude` goes between the version line and the fragment body.
    /// False with `error` naming the stage and the compiler's message.
    bool build(const std::string& name, const char* vertex, const char* fragmentPrelude, const char* fragment,
               std::string& error);
    GLuint id() const { return id_; }
    /// Location of a uniform, -1 when the program has none of that name (setting -1 is a no-op).
    GLint loc(const char* name);

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locs_;
};

} // namespace sf::render::gl
