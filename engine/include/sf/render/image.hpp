#pragma once
// Pictures on the CPU: 8-bit RGBA, rows from the top. Loading goes through stb_image, writing PNG
// through stb_image_write.
#include <sf/math.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sf::render {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; ///< width * height * 4 bytes, row 0 is the top of the picture

    bool empty() const { return width <= 0 || height <= 0; }
    /// Colour of a pixel (x right, y down from the top-left), components 0..1. Out of range reads 0.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    static Image filled(int width, int height, Color c);
};

struct ImageResult {
    bool ok = false;
    std::string error;
    Image image;
};

/// PNG, JPEG, BMP, TGA... anything stb_image reads, converted to RGBA.
ImageResult loadImage(const std::filesystem::path& path);
ImageResult decodeImage(const std::uint8_t* data, std::size_t size,
                        const std::string& sourceName = "<memory>");
/// Writes an RGBA PNG (RGB when `opaque`, dropping alpha). Creates no folders.
bool writePng(const std::filesystem::path& path, const Image& image, bool opaque = true,
              std::string* error = nullptr);

} // namespace sf::render
