#pragma once
// 2D drawing in screen pixels over the 3D picture: coloured and textured quads and text, drawn in
// the order given (later on top), batched into as few draw calls as the texture and clip changes
// allow. The user interface draws its widgets with this.
//
// Coordinates: pixels of the drawable, origin at the top-left corner, x right, y down.
// Picture coordinates (uv) run from (0, 0) at a picture's top-left to (1, 1) at its bottom-right.
#include <sf/render/font.hpp>
#include <sf/render/ids.hpp>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace sf::render {

class Renderer;

class Canvas2D {
  public:
    struct Vertex {
        Vec2 position;       // pixels
        Vec2 uv;             // texture coordinates as uploaded (t = 0 at the picture's bottom row)
        std::uint32_t color; // RGBA8
    };
    struct Command {
        TextureId texture; // empty: plain colour
        bool clipped = false;
        Rect clip; // pixels, when clipped
        std::uint32_t firstQuad = 0;
        std::uint32_t quadCount = 0;
    };

    /// A rectangle in one colour.
    void fillRect(Rect rect, Color color);
    /// The outline of a rectangle, `thickness` pixels wide, inside the rectangle.
    void strokeRect(Rect rect, Color color, float thickness = 1.0f);
    /// A picture (or the part `uv` of it) stretched over `rect`, multiplied by `tint`.
    void drawImage(TextureId picture, Rect rect, Color tint = {}, Rect uv = {0, 0, 1, 1});
    /// A free quad: corners clockwise on screen from the top-left, with their picture coordinates.
    /// Rotated pictures and radial fills are built from these.
    void drawQuad(TextureId picture, const std::array<Vec2, 4>& corners, const std::array<Vec2, 4>& uvs,
                  Color tint);
    /// Text with the top of its first line at `topLeft`; returns its size (Font::measure). `scale`
    /// stretches the font's baked size; bake a font at the size you draw for the crispest text.
    Vec2 drawText(FontId font, std::string_view utf8, Vec2 topLeft, Color color, float scale = 1.0f);
    Vec2 measureText(FontId font, std::string_view utf8, float scale = 1.0f) const;

    /// Everything drawn until the matching popClip is cut to `rect` (intersected with the current clip).
    void pushClip(Rect rect);
    void popClip();

    std::size_t quadCount() const { return vertices_.size() / 4; }
    const std::vector<Command>& commands() const { return commands_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    void clear();

  private:
    friend class Renderer;
    explicit Canvas2D(Renderer* owner) : owner_(owner) {}
    Command& commandFor(TextureId texture);

    Renderer* owner_;
    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
};

} // namespace sf::render
