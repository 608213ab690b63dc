/*
 * Registers both probe behaviours, so that JSON scenes can name them and widget bindings can reach
 * UiProbe's listed operations.
 */
#include "ui_test_support.hpp"

namespace uitest {

SF_BEHAVIOUR(UiProbe, "Records the operations the widgets' bindings call",
             SF_FIELD(slider, "a slider that readSlider reads"), SF_OP(hit, "no argument"),
             SF_OP(hitInt, "an int"), SF_OP(hitObject, "an object"), SF_OP(readSlider, "reads the slider"));

SF_BEHAVIOUR(PointerProbe, "Records pointer events");

} // namespace uitest
