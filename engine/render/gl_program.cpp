/*
 * Turns GLSL source text into a linked program and answers uniform lookups on it. build() sends
 * both stages through compile(), links them and stores the id only once the link has succeeded;
 * loc() then queries that id and remembers the answers. Compiling, linking, first lookups and
 * deleting a built program need a current OpenGL context.
 */
#include "gl_program.hpp"

#include <vector>

namespace sf::render::gl {

namespace {

constexpr const char* kVersion = "#version 330 core\n";

// The compiler's or linker's message for a shader stage or a program.
std::string infoLog(GLuint id, bool isProgram) {
    GLint len = 0;
    if (isProgram)
        glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len);
    else
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &len);
    // A length of 0 still gets one zero-filled byte, so text.data() is a valid empty string even
    // if GL writes nothing.
    std::vector<char> text(std::size_t(len > 0 ? len : 1));
    if (isProgram)
        glGetProgramInfoLog(id, GLsizei(text.size()), nullptr, text.data());
    else
        glGetShaderInfoLog(id, GLsizei(text.size()), nullptr, text.data());
    return text.data();
}

// On failure returns 0 with the shader already deleted and the message in `log`; otherwise the
// caller owns the shader.
GLuint compile(GLenum stage, const char* prelude, const char* body, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* parts[3] = {kVersion, prelude ? prelude : "", body};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        log = infoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

Program::~Program() {
    if (id_)
        glDeleteProgram(id_);
}

bool Program::build(const std::string& name, const char* vertex, const char* fragmentPrelude,
                    const char* fragment, std::string& error) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, nullptr, vertex, log);
    if (!vs) {
        error = "shader \"" + name + "\": vertex stage: " + log;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentPrelude, fragment, log);
    if (!fs) {
        glDeleteShader(vs);
        error = "shader \"" + name + "\": fragment stage: " + log;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; GL frees them with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader \"" + name + "\": link: " + infoLog(p, true);
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

GLint Program::loc(const char* name) {
    auto it = locs_.find(name);
    if (it != locs_.end())
        return it->second;
    GLint l = glGetUniformLocation(id_, name);
    // A -1 is cached too, so a missing name costs one GL query.
    locs_.emplace(name, l);
    return l;
}

} // namespace sf::render::gl
