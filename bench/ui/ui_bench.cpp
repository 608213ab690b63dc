// Cost of the user interface per frame on a menu-sized tree: the layout pass, a hit test, and a
// whole frame of events with the pointer moving over the widgets.
//   sf_ui_bench --benchmark_min_time=0.5
#include <sf/core/core.hpp>
#include <sf/ui/ui.hpp>

#include <benchmark/benchmark.h>

namespace {

using namespace sf;
using namespace sf::ui;

// A canvas with `pages` level pages of 18 buttons (image, shadow, label, padlock), as the menu
// builds them, plus a 8 x 8 grid panel of cells with an icon each.
void build(World& w, int pages) {
    Object& canvasObject = w.createObject("Canvas");
    canvasObject.addComponent<UiRect>();
    canvasObject.addComponent<Canvas>();
    for (int p = 0; p < pages; ++p) {
        Object& page = w.createObject("Page");
        page.setParent(&canvasObject, false);
        page.addComponent<UiRect>().stretchToParent();
        GridLayout& g = page.addComponent<GridLayout>();
        g.cellSize = {140, 140};
        g.spacing = {12, 12};
        g.constraint = GridConstraint::FixedColumnCount;
        g.constraintCount = 6;
        for (int i = 0; i < 18; ++i) {
            Object& b = w.createObject(std::to_string(i));
            b.setParent(&page, false);
            b.addComponent<UiRect>();
            b.addComponent<Image>();
            b.addComponent<Button>();
            b.addComponent<Shadow>().effectDistance = {3, -3};
            Object& label = w.createObject("Label");
            label.setParent(&b, false);
            label.addComponent<UiRect>().stretchToParent();
            label.addComponent<Text>().text = std::to_string(i + 1);
            Object& lock = w.createObject("Lock");
            lock.setParent(&b, false);
            lock.addComponent<UiRect>().sizeDelta = {40, 40};
            lock.addComponent<Image>().raycastTarget = false;
        }
    }
    Object& grid = w.createObject("Grid");
    grid.setParent(&canvasObject, false);
    UiRect& gr = grid.addComponent<UiRect>();
    gr.sizeDelta = {1000, 1000};
    GridLayout& g = grid.addComponent<GridLayout>();
    g.cellSize = {120, 120};
    g.constraint = GridConstraint::FixedColumnCount;
    g.constraintCount = 8;
    for (int i = 0; i < 64; ++i) {
        Object& c = w.createObject(std::to_string(i));
        c.setParent(&grid, false);
        c.addComponent<UiRect>();
        c.addComponent<Image>();
        c.addComponent<Button>();
        Object& icon = w.createObject("Icon");
        icon.setParent(&c, false);
        icon.addComponent<UiRect>().stretchToParent();
        icon.addComponent<Image>();
    }
}

void BM_Layout(benchmark::State& state) {
    World w;
    UiSystem& ui = w.addSystem<UiSystem>();
    ui.setScreenSize({1920, 1080});
    build(w, int(state.range(0)));
    for (auto _ : state) {
        ui.layout();
        benchmark::DoNotOptimize(ui.nodes().data());
    }
    state.counters["elements"] = double(ui.nodes().size());
}
BENCHMARK(BM_Layout)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    World w;
    UiSystem& ui = w.addSystem<UiSystem>();
    ui.setScreenSize({1920, 1080});
    build(w, 6);
    ui.layout();
    float x = 0;
    for (auto _ : state) {
        x = x > 1900 ? 0 : x + 37;
        benchmark::DoNotOptimize(ui.raycast({x, 540}));
    }
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

// One world frame with the pointer moving (layout, hover, a press every 30 frames).
void BM_FrameWithPointer(benchmark::State& state) {
    World w;
    UiSystem& ui = w.addSystem<UiSystem>();
    ui.setScreenSize({1920, 1080});
    build(w, 6);
    int n = 0;
    for (auto _ : state) {
        ++n;
        w.input().setMousePosition({float((n * 37) % 1920), float((n * 13) % 1080)});
        w.input().setMouseButton(0, n % 30 < 2);
        w.frame(1.0 / 60.0);
    }
}
BENCHMARK(BM_FrameWithPointer)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
