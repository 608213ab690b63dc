// content/pictures/ui holds exactly the pixels tools/uipictures draws (run sf_make_ui_pictures
// after changing a shape).
#include "ui_pictures.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(UiPictures, CommittedFilesMatchTheGenerator) {
    const std::filesystem::path dir = std::filesystem::path(SF_CONTENT_DIR) / "pictures" / "ui";
    const auto all = uipictures::makeAll();
    ASSERT_FALSE(all.empty());
    for (const auto& p : all) {
        SCOPED_TRACE(p.name);
        const auto loaded = sf::render::loadImage(dir / (p.name + ".png"));
        ASSERT_TRUE(loaded.ok) << loaded.error << " (run sf_make_ui_pictures)";
        EXPECT_EQ(loaded.image.width, p.image.width);
        EXPECT_EQ(loaded.image.height, p.image.height);
        EXPECT_TRUE(loaded.image.rgba == p.image.rgba) << "pixels differ (run sf_make_ui_pictures)";
        // White shapes on transparency: a tint gives them their colour.
        bool opaqueSomewhere = false, clearSomewhere = false;
        for (std::size_t i = 3; i < p.image.rgba.size(); i += 4) {
            opaqueSomewhere = opaqueSomewhere || p.image.rgba[i] == 255;
            clearSomewhere = clearSomewhere || p.image.rgba[i] == 0;
        }
        EXPECT_TRUE(opaqueSomewhere && clearSomewhere);
    }
}

} // namespace
