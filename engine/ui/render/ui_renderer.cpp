/*
 * Draws the user interface onto the renderer's 2D canvas. Each draw lays the interface out, walks
 * the nodes in their given order, and paints every live image or text with its effect copies
 * beneath it; the focus frame comes last. Positions stay in y-up screen pixels until ToCanvas
 * flips and scales them to the drawable. Textures are kept by picture name between draws, and a
 * picture that can't be loaded is replaced by a checker.
 */
#include <sf/ui/render/ui_renderer.hpp>

#include <sf/core/world.hpp>
#include <sf/log.hpp>
#include <sf/render/renderer.hpp>
#include <sf/ui/canvas.hpp>
#include <sf/ui/graphic_effect.hpp>
#include <sf/ui/image.hpp>
#include <sf/ui/text.hpp>
#include <sf/ui/text_layout.hpp>
#include <sf/ui/ui_rect.hpp>
#include <sf/ui/ui_system.hpp>

#include <algorithm>
#include <cmath>
#include <functional>

namespace sf::ui {

namespace {

// Alpha at or below this is skipped; it is less than one step of an 8-bit channel, about 0.004.
constexpr float kInvisible = 0.001f;

// Converts the user interface's y-up pixels to the canvas's y-down pixels, scaled to the drawable.
struct ToCanvas {
    float height; // drawable height
    // A screen 800 wide on a drawable 1600 wide gives 2.
    Vec2 k{1, 1}; // drawable pixels per screen pixel
    Vec2 point(Vec2 p) const { return {p.x * k.x, height - p.y * k.y}; }
    render::Rect rect(const ScreenRect& r) const {
        // The flip makes the top edge, r.y + r.h, the new origin. At height 600 and scale 1, a
        // rectangle at y 100 that is 50 high starts at 450.
        return {r.x * k.x, height - (r.y + r.h) * k.y, r.w * k.x, r.h * k.y};
    }
};

// The rectangle a picture of `size` takes inside `r` keeping its proportions, centred.
ScreenRect fitAspect(const ScreenRect& r, Vec2 size) {
    if (size.x <= 0 || size.y <= 0 || r.w <= 0 || r.h <= 0)
        return r;
    // The tighter side decides: 100 x 50 inside 200 x 200 scales by 2 to 200 x 100, with 50 left
    // free above and below.
    const float s = std::min(r.w / size.x, r.h / size.y);
    const Vec2 fit = size * s;
    return {r.x + (r.w - fit.x) * 0.5f, r.y + (r.h - fit.y) * 0.5f, fit.x, fit.y};
}

} // namespace

UiRenderer::UiRenderer(render::Renderer& renderer) : renderer_(renderer) {}

render::TextureId UiRenderer::placeholder() {
    // The size is asked again so that the checker is rebuilt once the renderer no longer reports a
    // size for the old id.
    if (placeholder_ && renderer_.textureSize(placeholder_).x > 0)
        return placeholder_;
    // 8 x 8 magenta and black squares of 4 pixels: unmistakable at any size.
    render::Image img = render::Image::filled(8, 8, {0, 0, 0, 1});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (((x / 4) + (y / 4)) % 2 == 0)
                img.setPixel(x, y, {1, 0, 1, 1});
    render::TextureDesc d;
    d.mipmaps = false;
    // Nearest sampling keeps the squares' edges hard, and repeat lets draw tile the checker with
    // coordinates above 1.
    d.nearest = true;
    d.repeat = true;
    placeholder_ = renderer_.createTexture(img, d);
    return placeholder_;
}

// An empty picture returns no texture with missing false, which means a plain colour. A failed one
// returns the placeholder with missing true, so the caller can tell the two apart.
render::TextureId UiRenderer::texture(UiSystem& ui, const Picture& picture, bool& missing) {
    missing = false;
    if (picture.empty())
        return {};
    auto it = textures_.find(picture.name);
    if (it == textures_.end()) {
        render::TextureId id;
        if (ui.checkPicture(picture)) {
            render::TextureDesc d;
            d.mipmaps = false;
            d.repeat = false;
            std::string error;
            id = renderer_.loadTexture(ui.world().assets().path(picture.relativePath()), d, &error);
            if (!id)
                log::error("picture '{}' could not be read ({}): drawn as a placeholder", picture.name,
                           error);
        }
        // Failures are stored as an empty id too, so a bad name is neither loaded nor logged again
        // on each frame.
        it = textures_.emplace(picture.name, id).first;
    }
    if (!it->second) {
        missing = true;
        return placeholder();
    }
    return it->second;
}

void UiRenderer::draw(World& world, Vec2 drawable) {
    if (UiSystem* ui = world.system<UiSystem>())
        draw(*ui, drawable);
}

void UiRenderer::draw(UiSystem& ui, Vec2 drawable) {
    // Must come before the screen size and nodes are read, because everything below works from
    // them.
    ui.layout();
    render::Canvas2D& canvas = renderer_.canvas();
    const std::size_t quadsBefore = canvas.quadCount();
    const Vec2 screen = ui.screenSize();
    std::vector<std::pair<Graphic*, unsigned>> graphics;
    std::vector<GraphicEffect*> effects;
    // A screen side of zero falls back to a scale of 1 instead of dividing by it.
    ToCanvas to{drawable.y,
                {screen.x > 0 ? drawable.x / screen.x : 1.0f, screen.y > 0 ? drawable.y / screen.y : 1.0f}};

    for (const UiSystem::Node& n : ui.nodes()) {
        Object* o = n.object.get();
        if (!o || o->destroyed() || !o->activeInHierarchy() || n.alpha <= kInvisible)
            continue;
        if (!(n.kinds & UiSystem::kGraphic))
            continue;
        if (Canvas* c = n.canvas.get(); !c || !c->live())
            continue;
        // Both lists live outside the loop so that their storage is reused from node to node.
        graphics.clear();
        effects.clear();
        // Everything is collected before painting, so an effect applies to each graphic of its
        // object even when it comes later in the component order.
        for (std::size_t i = 0; i < o->componentCount(); ++i) {
            Component& c = o->component(i);
            if (!c.live())
                continue;
            const unsigned k = ui.kindsOf(c);
            if (k & UiSystem::kGraphic)
                graphics.push_back({static_cast<Graphic*>(&c), k});
            if (k & UiSystem::kEffect)
                effects.push_back(static_cast<GraphicEffect*>(&c));
        }

        for (const auto& [g, k] : graphics) {
            const Color base = g->drawColor(n.alpha);

            // Draws this graphic moved by `offset` screen pixels (y up), tinted by `color` (effects
            // pass their colour: the picture's shape in that colour, as its alpha allows).
            std::function<void(Vec2, Color)> paint;
            if (k & UiSystem::kImage) {
                auto* img = static_cast<Image*>(g);
                bool missing = false;
                const render::TextureId tex = texture(ui, img->picture, missing);
                ScreenRect r = n.screen;
                // Neither a plain colour nor the placeholder has proportions worth keeping, so
                // both fill the whole rectangle.
                if (img->preserveAspect && tex && !missing)
                    r = fitAspect(r, renderer_.textureSize(tex));
                const std::vector<FillQuad> quads = fillQuads(r, img->fillSpec());
                // The canvas and the conversion are captured by reference, which holds because
                // paint never outlives this loop step. The quads are computed once and reused for
                // every effect copy.
                paint = [&canvas, &to, tex, missing, quads, r](Vec2 offset, Color color) {
                    // A missing picture shows its checker whatever the tint, only faded by alpha.
                    const Color tint = missing ? Color{1, 1, 1, color.a} : color;
                    for (const FillQuad& q : quads) {
                        std::array<Vec2, 4> corners, uvs;
                        for (std::size_t i = 0; i < 4; ++i) {
                            corners[i] = to.point(q.corners[i] + offset);
                            // The placeholder repeats every 16 screen pixels, at least once, so a
                            // rectangle 64 wide shows 4 repeats with squares of 8 pixels.
                            uvs[i] = {q.uvs[i].x, 1.0f - q.uvs[i].y}; // the canvas's v runs down
                            if (missing)
                                uvs[i] *= Vec2(std::max(1.0f, r.w / 16.0f), std::max(1.0f, r.h / 16.0f));
                        }
                        canvas.drawQuad(tex, corners, uvs, tint);
                    }
                };
            } else if (k & UiSystem::kText) {
                auto* txt = static_cast<Text*>(g);
                if (txt->text.empty())
                    continue;
                // The font is chosen in whole drawable pixels: size 14 at 1.5 pixels per unit and
                // scale 2 gives 42. Beyond the limits of 6 and 256 the text stops following the
                // scale.
                const float px =
                    std::clamp(std::round(txt->fontSize * n.pixelsPerUnit.y * to.k.y), 6.0f, 256.0f);
                const render::FontId font = renderer_.defaultFont(px, txt->font == FontStyle::Bold);
                const render::Font* f = renderer_.font(font);
                if (!f)
                    continue;
                TextBox box;
                // The box must be in drawable pixels as well, since the font measures text at that
                // size.
                box.size = {n.screen.w * to.k.x, n.screen.h * to.k.y};
                box.alignment = txt->alignment;
                box.wrap = txt->wrap;
                box.lineHeight = f->lineHeight() * txt->lineSpacing;
                const std::vector<TextLine> lines =
                    layoutText(txt->text, box, [f](std::string_view s) { return f->measure(s).x; });
                const render::Rect area = to.rect(n.screen);
                paint = [&canvas, &to, font, lines, area](Vec2 offset, Color color) {
                    // Offsets point up but the canvas runs down, hence the minus.
                    const Vec2 d{offset.x * to.k.x, -offset.y * to.k.y};
                    for (const TextLine& l : lines)
                        if (!l.text.empty())
                            canvas.drawText(font, l.text, Vec2{area.x, area.y} + l.offset + d, color);
                };
            } else {
                continue;
            }

            // Effects are painted first so that the graphic covers them.
            for (GraphicEffect* e : effects) {
                Color c = e->effectColor;
                // With useGraphicAlpha, an effect alpha of 0.5 over a graphic at 0.4 gives 0.2.
                // Otherwise only the node's alpha fades it, and it can show while the graphic
                // itself is invisible.
                if (e->useGraphicAlpha)
                    c.a *= base.a;
                else
                    c.a *= n.alpha;
                if (c.a <= kInvisible)
                    continue;
                for (Vec2 off : e->copyOffsets())
                    paint(off * n.pixelsPerUnit, c);
            }
            if (base.a > kInvisible)
                paint({0, 0}, base);
        }
    }
    // The keyboard and gamepad focus: a frame just outside the focused widget, over everything.
    if (ScreenRect f; ui.focusRect(f)) {
        const float w = ui.focusWidth;
        const ScreenRect around{f.x - w, f.y - w, f.w + 2 * w, f.h + 2 * w};
        // The line is kept at least one drawable pixel wide, so a small focusWidth still shows.
        canvas.strokeRect(to.rect(around), ui.focusColor, std::max(1.0f, w * to.k.y));
    }
    // Counts only what this call added, as the canvas may already hold other quads.
    lastQuads_ = canvas.quadCount() - quadsBefore;
}

} // namespace sf::ui
