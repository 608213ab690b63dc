/*
 * Gives the test classes their registrations, which list the fields and operations by member name
 * with a description, and holds the one event log that the recorders append to. Members left out
 * of a list, such as Clicker's chosen and picked, stay plain C++ state.
 */
#include "test_types.hpp"

namespace coretest {

// The log is built on the first call and lives until the program ends, so entries pile up across
// tests until a caller clears it.
std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

SF_BEHAVIOUR(Recorder, "Logs its hook calls", SF_FIELD(label, "prefix of its log lines"));

SF_BEHAVIOUR(Holder, "Holds one field of each kind", SF_FIELD(flag, "a bool"), SF_FIELD(count, "an int"),
             SF_FIELD(speed, "a float"), SF_FIELD(label, "a string"), SF_FIELD(v2, "a Vec2"),
             SF_FIELD(v3, "a Vec3"), SF_FIELD(v4, "a Vec4"), SF_FIELD(color, "a colour"),
             SF_FIELD(rotation, "a rotation"), SF_FIELD(mode, "an enum"), SF_FIELD(target, "an object"),
             SF_FIELD(peer, "another Holder"), SF_FIELD(list, "objects"), SF_FIELD(rows, "records"),
             SF_FIELD(numbers, "ints"), SF_FIELD(tpl, "a template"), SF_FIELD(catalogue, "a data asset"),
             SF_FIELD(onClick, "a binding"));

SF_BEHAVIOUR(Clicker, "Has operations for bindings", SF_FIELD(presses, "times pressed"),
             SF_OP(press, "counts a press"), SF_OP(choose, "takes a drop-down index"),
             SF_OP(pick, "takes the clicked object"));

SF_COMPONENT(Marker, "A plain component", SF_FIELD(value, "a number"));

SF_DATA_ASSET(Catalogue, "Levels", SF_FIELD(levels, "the levels"), SF_FIELD(spawnDelay, "seconds"),
              SF_FIELD(grid, "grid mode"));

} // namespace coretest
