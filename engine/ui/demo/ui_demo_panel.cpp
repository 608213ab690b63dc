/*
 * Drives a demo scene: the operations registered at the end are bound to widgets, and each one
 * copies a widget's state into a label, a bar or an object's visibility. Targets are looked up
 * through references at every call, and an unset or destroyed one is skipped, so a partly wired
 * scene still runs.
 */
#include <sf/ui/demo/ui_demo_panel.hpp>

#include <cmath>

namespace sf::ui::demo {

void UiDemoPanel::onFirstFrame() {
    // Brings the label and the bar in line with the slider's starting value before it is first
    // moved.
    volumeChanged();
}

void UiDemoPanel::pressed() {
    ++presses;
    if (Text* t = status.get())
        t->text = "Presses: " + formatNumber(presses);
}

void UiDemoPanel::volumeChanged() {
    const Slider* s = volume.get();
    if (!s)
        return;
    if (Text* t = volumeText.get())
        t->text = "Volume " + formatNumber(s->value);
    if (Image* bar = volumeBar.get())
        bar->fillAmount = s->normalizedValue();
}

void UiDemoPanel::pickedSpeed(int index) {
    const Dropdown* d = speed.get();
    // Without a drop-down to ask for the caption, the bare index is shown.
    if (Text* t = status.get())
        t->text = "Speed: " + (d ? d->selectedText() : formatNumber(index));
}

void UiDemoPanel::toggledGrid(int on) {
    if (Object* g = grid.get())
        g->setActive(on != 0);
}

void UiDemoPanel::cellClicked(ObjectRef cell) {
    Object* c = cell.get();
    if (!c || c->childCount() == 0)
        return;
    // A cell's first child is its mark: a tap shows or hides it, as the battle's grid cells do.
    Object* mark = c->child(0);
    // Flips the mark's own flag, not its effective state, which would also depend on its parents.
    mark->setActive(!mark->activeSelf());
    if (Text* t = status.get())
        t->text = "Cell " + c->name();
}

void UiDemoPanel::onFrame() {
    // The remainder is taken in double, so it stays exact enough as game time grows. With
    // pieSeconds 4 and time 10 the remainder is 2 and the fill 0.5.
    if (Image* p = pie.get(); p && pieSeconds > 0)
        p->fillAmount = float(std::fmod(time().time, double(pieSeconds)) / double(pieSeconds));
}

SF_BEHAVIOUR(UiDemoPanel, "Controller of the user-interface demo scene",
             SF_FIELD(status, "line that reports the last action"),
             SF_FIELD(volumeText, "label of the slider's value"), SF_FIELD(volume, "the slider"),
             SF_FIELD(volumeBar, "filled bar that follows the slider"),
             SF_FIELD(pie, "radial fill that runs with game time"), SF_FIELD(speed, "the drop-down"),
             SF_FIELD(grid, "the grid panel the toggle shows and hides"),
             SF_FIELD(pieSeconds, "seconds of game time per turn of the pie, > 0"),
             SF_OP(pressed, "counts a press"), SF_OP(volumeChanged, "reads the slider"),
             SF_OP(pickedSpeed, "reports the drop-down's index"),
             SF_OP(toggledGrid, "shows (1) or hides (0) the grid"),
             SF_OP(cellClicked, "toggles a grid cell's mark"));

} // namespace sf::ui::demo
