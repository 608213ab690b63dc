// The user-interface demo scene (content/scenes/UiDemo.json) loads from the real content folder
// and every widget in it answers the pointer.
#include "ui_test_support.hpp"

#include <sf/ui/demo/ui_demo_panel.hpp>
#include <sf/ui/demo/ui_demo_stick.hpp>

namespace {

using namespace sf;
using namespace sf::ui;

// Loads the demo scene into a simulated 1280 by 720 screen and works its widgets as a user would,
// by pointer position. The fixture loads the scene and runs one frame before each test; the tests
// then find objects by path, click or drag at places taken from their laid-out rectangles, and
// read the result from the widgets and the status text. A layout pass has to come before a
// rectangle is read, which centreOf does by itself. The log is declared before the world, so it
// also catches warnings from building it.
class UiDemoScene : public ::testing::Test {
  protected:
    void SetUp() override {
        Status s = w.world.loadSceneNow("UiDemo");
        ASSERT_TRUE(s.isOk()) << s.message();
        // Laid out as soon as the scene is in, before any frame: creation code can read sizes.
        EXPECT_EQ(w.get<UiRect>("Canvas/Stick").size(), Vec2(260, 260));
        w.frame();
    }
    Vec2 centreOf(const char* path) {
        w.ui.layout();
        return w.get<UiRect>(path).screenRect().center();
    }
    uitest::LogCapture log{sf::log::Level::Warning};
    uitest::UiWorld w{{1280, 720}};
};

TEST_F(UiDemoScene, EveryPictureExistsAndNothingIsReported) {
    for (int i = 0; i < 3; ++i)
        w.frame();
    // The message is evaluated only when the check fails, and then the list has at least one line,
    // so front() is valid.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_NEAR(w.get<Canvas>("Canvas").currentScale(), 2.0f / 3.0f, 1e-5f);
}

TEST_F(UiDemoScene, ButtonSliderDropdownToggleGridAndStick) {
    auto& demo = w.get<demo::UiDemoPanel>("Demo");
    Text& status = w.get<Text>("Canvas/Panel/Status");

    w.click(centreOf("Canvas/Panel/Press"));
    EXPECT_EQ(demo.presses, 1);
    EXPECT_EQ(status.text, "Presses: 1");
    w.click(centreOf("Canvas/Panel/Locked"));
    EXPECT_EQ(demo.presses, 1) << "the locked button takes no clicks";

    // Slider at 90% of its slide area: 0.9 in steps of 0.05; the bar follows.
    w.ui.layout();
    const ScreenRect area = w.get<UiRect>("Canvas/Panel/Volume/Area").screenRect();
    // The position is taken from the slide area and not from the whole slider, because the value
    // is the fraction along that area; 0.9 is exactly 18 steps of 0.05.
    w.click({area.x + area.w * 0.9f, area.center().y});
    EXPECT_NEAR(w.get<Slider>("Canvas/Panel/Volume").value, 0.9f, 1e-5f);
    EXPECT_EQ(w.get<Text>("Canvas/Panel/VolumeText").text, "Volume 0.9");
    EXPECT_NEAR(w.get<Image>("Canvas/Panel/Bar").fillAmount, 0.9f, 1e-5f);

    Dropdown& speed = w.get<Dropdown>("Canvas/Panel/Speed");
    w.click(centreOf("Canvas/Panel/Speed"));
    ASSERT_TRUE(speed.isOpen());
    // The list appears only on opening, so it needs a layout pass before the rectangle of its
    // entry can be read.
    w.ui.layout();
    w.click(speed.listObject()->child(4)->getComponent<UiRect>()->screenRect().center());
    EXPECT_EQ(speed.value, 4);
    EXPECT_EQ(status.text, "Speed: Speed 2");

    Object* mark = w.world.find("Canvas/Grid")->findChild("0/Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_FALSE(mark->activeSelf());
    w.click(centreOf("Canvas/Grid/0"));
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_EQ(status.text, "Cell 0");

    Object* grid = w.world.find("Canvas/Grid");
    w.click(centreOf("Canvas/Panel/GridToggle"));
    EXPECT_FALSE(grid->activeSelf());
    w.click(centreOf("Canvas/Panel/GridToggle"));
    EXPECT_TRUE(grid->activeSelf());

    // The stick: pressed at its centre, dragged to the right edge, released.
    auto& stick = w.get<demo::UiDemoStick>("Canvas/Stick");
    const ScreenRect base = w.get<UiRect>("Canvas/Stick").screenRect();
    w.press(base.center());
    EXPECT_NEAR(glm::length(stick.direction), 0.0f, 1e-4f);
    // The right edge is 130 units from the centre of the 260-unit stick, but the knob may travel
    // only 260 * 0.4 = 104. The direction therefore reads 1 and the knob stops short of the
    // pointer.
    w.moveTo({base.x + base.w, base.center().y});
    EXPECT_NEAR(stick.direction.x, 1.0f, 1e-4f);
    EXPECT_NEAR(w.get<UiRect>("Canvas/Stick/Knob").anchoredPosition.x, 260 * 0.4f, 1e-3f);
    w.release({base.x + base.w, base.center().y});
    EXPECT_EQ(stick.direction, Vec2(0, 0));
    EXPECT_EQ(w.get<UiRect>("Canvas/Stick/Knob").anchoredPosition, Vec2(0, 0));
}

} // namespace
