/*
 * Moves RGBA pictures between memory, encoded files and single-pixel access, at 8 bits a channel
 * with rows stored one after another from y = 0. decodeImage() and loadImage() differ in how they
 * hand bytes to stb_image; both finish in takeDecoded(), which copies the pixels into an Image and
 * frees the decoder's buffer. Decode and write failures come back as text.
 */
#include <sf/render/image.hpp>

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sf::render {

namespace {
// Rounds to the nearest step: 0.5 * 255 = 127.5 gives 128. Clamping comes first because values
// outside 0..1 would not fit a byte.
std::uint8_t toByte(float v) {
    return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Takes over what the picture decoder returned (4 bytes a pixel, or null with its reason) for the
// picture named `src` in errors.
ImageResult takeDecoded(stbi_uc* px, int w, int h, const std::string& src) {
    ImageResult r;
    if (!px) {
        r.error = src + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "unreadable picture");
        return r;
    }
    r.image.width = w;
    r.image.height = h;
    // Each factor is widened before multiplying, so the product is not computed in int.
    r.image.rgba.assign(px, px + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(px);
    r.ok = true;
    return r;
}
} // namespace

Color Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

Image Image::filled(int width, int height, Color c) {
    Image img;
    // Negative sizes become 0, which gives an empty buffer and loops that do not run.
    img.width = std::max(width, 0);
    img.height = std::max(height, 0);
    img.rgba.resize(std::size_t(img.width) * std::size_t(img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.setPixel(x, y, c);
    return img;
}

ImageResult decodeImage(const std::uint8_t* data, std::size_t size, const std::string& src) {
    ImageResult r;
    int w = 0, h = 0, n = 0;
    if (size > std::size_t(INT32_MAX)) {
        r.error = src + ": file too large";
        return r;
    }
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count and is
    // not used.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
    return takeDecoded(px, w, h, src);
}

ImageResult loadImage(const std::filesystem::path& path) {
    ImageResult r;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        r.error = path.string() + ": cannot be opened";
        return r;
    }
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load_from_file(f, &w, &h, &n, 4);
    std::fclose(f);
    return takeDecoded(px, w, h, path.string());
}

bool writePng(const std::filesystem::path& path, const Image& image, bool opaque, std::string* error) {
    // The encoder reads as many bytes as the dimensions imply, so the buffer must match them
    // exactly.
    if (image.empty() || image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        if (error)
            *error = "empty or malformed image";
        return false;
    }
    int ok = 0;
    if (opaque) {
        // Drops the alpha byte while packing: pixel 2 moves from offset 8 to offset 6.
        std::vector<std::uint8_t> rgb(std::size_t(image.width) * std::size_t(image.height) * 3);
        for (std::size_t i = 0, j = 0; i < image.rgba.size(); i += 4, j += 3)
            std::memcpy(&rgb[j], &image.rgba[i], 3);
        ok = stbi_write_png(path.c_str(), image.width, image.height, 3, rgb.data(), image.width * 3);
    } else {
        ok = stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4);
    }
    if (!ok && error)
        *error = path.string() + ": cannot be written";
    return ok != 0;
}

} // namespace sf::render
