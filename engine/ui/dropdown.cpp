/*
 * A drop-down whose list is built when it opens and destroyed when it closes. show() adds two
 * objects to the outermost canvas: a blocker over the whole screen and the list with one button
 * per option. A click on an option goes through pick(), which closes the list and then sets the
 * value; a press on the blocker just closes it. list_ and blocker_ refer to these objects, and
 * isOpen() is read from list_ rather than kept as a flag.
 */
#include <sf/ui/dropdown.hpp>

#include "selectable_fields.hpp"

#include <sf/core/fields.hpp>
#include <sf/core/world.hpp>
#include <sf/ui/button.hpp>
#include <sf/ui/canvas.hpp>
#include <sf/ui/image.hpp>
#include <sf/ui/text.hpp>
#include <sf/ui/ui_rect.hpp>
#include <sf/ui/ui_system.hpp>

#include <algorithm>

namespace sf::ui {

namespace detail {
/// Covers the screen under an open list; a press anywhere off the list closes it.
class DropdownBlocker final : public Component, public PointerHandler {
  public:
    // A reference that can go empty, since the drop-down may be destroyed before the blocker.
    Ref<Dropdown> owner;
    unsigned pointerEvents() const override { return kPointerDown | kPointerClick; }
    void onPointerDown(const PointerEvent&) override {
        if (Dropdown* d = owner.get())
            d->hide();
    }
};
} // namespace detail

namespace {
// The object of the outermost live canvas above `o` (the list goes there, over everything of it).
Object* rootCanvasObject(Object& o) {
    // Overwritten at each live canvas on the way up, so the last one found is the outermost.
    Object* found = nullptr;
    for (Object* p = &o; p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>(); c && c->live())
            found = p;
    return found;
}

// Checks the ancestors as well, because an object may not be marked itself while its parent is
// being destroyed.
bool beingDestroyed(const Object* o) {
    for (; o; o = o->parent())
        if (o->destroyed())
            return true;
    return false;
}
} // namespace

Dropdown::~Dropdown() = default;

int Dropdown::clampIndex(int index) const {
    // std::clamp needs its lower bound not to exceed the upper one, and with no options the upper
    // one would be -1.
    if (options.empty())
        return 0;
    return std::clamp(index, 0, int(options.size()) - 1);
}

std::string Dropdown::selectedText() const {
    if (options.empty())
        return {};
    return options[std::size_t(clampIndex(value))];
}

void Dropdown::refreshCaption() {
    if (Text* t = captionText.get())
        t->text = selectedText();
}

// Sets the value and the caption without running bindings or listeners.
void Dropdown::setValueWithoutNotify(int index) {
    value = clampIndex(index);
    refreshCaption();
}

// Notifies only if the clamped index differs: with 3 options and value 2, setValue(9) clamps to 2
// and stays silent.
void Dropdown::setValue(int index) {
    const int c = clampIndex(index);
    const bool changed = c != value;
    setValueWithoutNotify(c);
    if (!changed)
        return;
    // A binding may destroy this drop-down or edit its list of bindings, so the loop runs over a
    // copy and the listeners are reached through the reference. They all get c, even if a binding
    // has set another value meanwhile.
    Ref<Dropdown> self(this);
    const std::vector<Binding> bindings = onValueChanged;
    for (const Binding& b : bindings)
        if (!b.empty())
            b.invoke(c);
    if (Dropdown* me = self.get()) {
        Listeners<int> listeners = me->valueListeners;
        listeners.call(c);
    }
}

bool Dropdown::isOpen() const {
    const Object* l = list_.get();
    return l && l->activeSelf();
}

void Dropdown::show() {
    // Opening twice would lose the references to the first list and blocker.
    if (isOpen() || options.empty() || !live())
        return;
    Object* root = rootCanvasObject(object());
    const UiRect* own = getComponent<UiRect>();
    if (!root || !own)
        return;
    const Canvas* canvas = root->getComponent<Canvas>();
    const float scale = canvas->currentScale() > 0 ? canvas->currentScale() : 1.0f;
    const UiSystem* ui = world().system<UiSystem>();
    const Vec2 canvasSize = (ui ? ui->screenSize() : Vec2(0)) / scale;

    // The dropdown's rectangle in canvas units (the root's units: screen pixels / scale).
    const ScreenRect s = own->screenRect();
    // At scale 2, a drop-down at screen x 300 and 400 pixels wide becomes x 150 and width 200 in
    // canvas units.
    const ScreenRect r{s.x / scale, s.y / scale, s.w / scale, s.h / scale};
    const float ih = itemHeight > 0 ? itemHeight : std::max(r.h, 1.0f);
    const float pad = 4;
    const float height = float(options.size()) * ih + 2 * pad;
    const Text* caption = captionText.get();
    const float fontSize = itemFontSize > 0 ? itemFontSize : caption ? caption->fontSize : 24.0f;

    World& w = world();
    Object& blocker = w.createObject("Dropdown Blocker");
    blocker.setParent(root, false);
    blocker.addComponent<UiRect>().stretchToParent();
    Image& shade = blocker.addComponent<Image>();
    // Fully transparent, so the screen behind the list is not dimmed.
    shade.color = {0, 0, 0, 0};
    blocker.addComponent<detail::DropdownBlocker>().owner = this;

    Object& list = w.createObject("Dropdown List");
    list.setParent(root, false);
    UiRect& lr = list.addComponent<UiRect>();
    lr.anchorMin = lr.anchorMax = {0, 0};
    lr.sizeDelta = {r.w, height};
    // Here y grows upwards and r.y is the bottom edge. With 5 options of height 30 the list is 5 *
    // 30 + 8 = 158 high, so it fits below when r.y is at least 158.
    const bool fitsBelow = r.y - height >= 0;
    const bool fitsAbove = r.y + r.h + height <= canvasSize.y;
    if (fitsBelow || !fitsAbove) {
        // Below the dropdown; when it fits on neither side, from the top of the screen down.
        lr.pivot = {0, 1};
        lr.anchoredPosition = {r.x, fitsBelow ? r.y : canvasSize.y};
    } else {
        lr.pivot = {0, 0};
        lr.anchoredPosition = {r.x, r.y + r.h};
    }
    list.addComponent<Image>().color = listColor;

    for (std::size_t i = 0; i < options.size(); ++i) {
        Object& item = w.createObject("Item " + std::to_string(i));
        item.setParent(&list, false);
        UiRect& ir = item.addComponent<UiRect>();
        ir.anchorMin = {0, 1};
        ir.anchorMax = {1, 1};
        ir.pivot = {0.5f, 1};
        // The anchors span the list's width, so the negative width insets the item by pad on both
        // sides. The height leaves 2 units free between rows.
        ir.sizeDelta = {-2 * pad, ih - 2};
        // Measured down from the list's top. At height 30, item 0 runs from -5 to -33 and item 1
        // starts at -35.
        ir.anchoredPosition = {0, -pad - float(i) * ih - 1};
        item.addComponent<Image>().color = int(i) == value ? selectedItemColor : itemColor;
        Button& b = item.addComponent<Button>();
        // The listener holds a reference and its own index, not `this`, so a click after the
        // drop-down is gone does nothing.
        Ref<Dropdown> self(this);
        const int index = int(i);
        b.addClickListener([self, index] {
            if (Dropdown* d = self.get())
                d->pick(index);
        });

        Object& label = w.createObject("Label");
        label.setParent(&item, false);
        UiRect& tr = label.addComponent<UiRect>();
        tr.stretchToParent();
        tr.sizeDelta = {-24, 0};
        Text& t = label.addComponent<Text>();
        t.text = options[i];
        t.fontSize = fontSize;
        t.color = itemTextColor;
        t.alignment = Alignment::Left;
        t.wrap = false;
    }
    list_ = list;
    blocker_ = blocker;
}

// Does nothing when the list is closed. Each reference is cleared before its object is destroyed,
// so isOpen() is false from then on and a second call finds nothing to destroy.
void Dropdown::hide() {
    for (ObjectRef* ref : {&list_, &blocker_}) {
        Object* o = ref->get();
        *ref = nullptr;
        // During a scene unload the popup may already be on its way out with the canvas.
        if (!o || beingDestroyed(o))
            continue;
        o->setActive(false);
        world().destroy(o);
    }
}

void Dropdown::pick(int index) {
    // Closes first, because setValue() runs bindings that may destroy this drop-down; nothing here
    // touches it afterwards.
    hide();
    setValue(index);
}

void Dropdown::onPointerClick(const PointerEvent&) {
    if (!isInteractable())
        return;
    if (isOpen())
        hide();
    else
        show();
}

void Dropdown::onEnable() {
    // Brings a value set from outside into the range of the options and fills the caption, without
    // notifying.
    setValueWithoutNotify(value);
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    // The list hangs under the canvas, not under the drop-down, so it would stay on screen if it
    // were not closed here.
    hide();
}

SF_COMPONENT(
    Dropdown, "A choice among options: a click opens the list, picking one closes it",
    SF_UI_SELECTABLE_FIELDS, SF_FIELD(options, "the options' captions, in order"),
    SF_FIELD(value, "index of the chosen option"), SF_FIELD(captionText, "Text that shows the chosen option"),
    SF_FIELD(onValueChanged, "operations run when the choice changes: an int operation gets the index"),
    SF_FIELD(itemHeight, "height of one option in the open list, canvas units; 0: the dropdown's height"),
    SF_FIELD(itemFontSize, "font size of the options; 0: the caption's"),
    SF_FIELD(listColor, "background of the open list"), SF_FIELD(itemColor, "background of an option"),
    SF_FIELD(selectedItemColor, "background of the chosen option"),
    SF_FIELD(itemTextColor, "text colour of the options"));

} // namespace sf::ui
