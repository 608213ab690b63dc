/*
 * Reads animation clips and controllers from JSON and checks them on the way, so that bad input
 * ends in an error text that names the file and, where there is one, the field. The text becomes a
 * json value, which Node walks while it builds the field path. A failed check throws LoadError,
 * which parseClip and parseController catch and return as a failed AnimLoad. The functions that
 * take a file path read the text and derive the name first. A controller gets its clips inline or
 * through a ClipResolver, such as the caching one from clipFolder.
 */
#include <sf/anim/anim_loader.hpp>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <sf/json_text.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>

namespace sf::anim {

namespace {

using json = nlohmann::json;

// Thrown inside the loader only, caught at its entry points and turned into an error text.
struct LoadError {
    std::string text;
};

const char* typeName(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a bool";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "an array";
    case json::value_t::object:
        return "an object";
    case json::value_t::discarded:
        return "nothing";
    // The signed, unsigned and floating kinds of JSON number all end up here.
    default:
        return "a number";
    }
}

// A JSON value with its field path, for errors like "states[2].speed: expected a number".
struct Node {
    // Only a reference, so the json document must outlive each Node made from it; the parse
    // functions hold it in a local variable meanwhile.
    const json& j;
    std::string path;

    [[noreturn]] void fail(const std::string& what) const {
        throw LoadError{path.empty() ? what : fmt::format("{}: {}", path, what)};
    }
    // Quotes the content of a string, because a wrong word such as "lop" for "loop" says more than
    // its type; for other kinds the type is enough.
    [[noreturn]] void expected(const char* what) const {
        if (j.is_string())
            fail(fmt::format("expected {}, got string \"{}\"", what, j.get<std::string>()));
        fail(fmt::format("expected {}, got {}", what, typeName(j)));
    }
    // The path grows with the walk: "states" from the root, then "states[2]", then
    // "states[2].speed". at throws json::exception for a missing key, so test an optional field
    // with has first.
    Node operator[](const char* key) const { return {j.at(key), path.empty() ? key : path + "." + key}; }
    Node operator[](size_t i) const { return {j.at(i), fmt::format("{}[{}]", path, i)}; }
    bool has(const char* key) const { return j.contains(key); }
    // Unknown fields are refused, so a misspelt optional field such as "durtion" is an error
    // instead of a silent default.
    void object(std::initializer_list<const char*> allowed) const {
        if (!j.is_object())
            expected("an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool ok = false;
            for (const char* a : allowed)
                ok = ok || it.key() == a;
            if (!ok) {
                std::string list;
                for (const char* a : allowed)
                    list += (list.empty() ? "" : ", ") + std::string(a);
                fail(fmt::format("unknown field '{}', expected one of: {}", it.key(), list));
            }
        }
    }
    size_t array() const {
        if (!j.is_array())
            expected("an array");
        return j.size();
    }
    float number() const {
        if (!j.is_number())
            expected("a number");
        double d = j.get<double>();
        // The limit lies below the largest float, about 3.4e38, so the cast below cannot overflow.
        // 1e39 is a valid double but is refused here.
        if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
            expected("a finite number");
        return float(d);
    }
    bool boolean() const {
        if (!j.is_boolean())
            expected("true or false");
        return j.get<bool>();
    }
    std::string string() const {
        if (!j.is_string())
            expected("a string");
        return j.get<std::string>();
    }
    std::string nonEmptyString() const {
        std::string s = string();
        if (s.empty())
            expected("a non-empty string");
        return s;
    }
};

json parseText(std::string_view text) {
    json j;
    std::string error;
    if (!parseJsonText(text, j, error))
        throw LoadError{fmt::format("invalid JSON: {}", error)};
    return j;
}

// Binary mode keeps the bytes as they are on every platform. False means that the file did not
// open; an empty file gives true and an empty text.
bool readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// "run.clip.json" gives "run", where path::stem would leave "run.clip". Without a dot, find
// returns npos and substr keeps the whole name.
std::string stemToFirstDot(const std::filesystem::path& file) {
    std::string n = file.filename().string();
    return n.substr(0, n.find('.'));
}

AnimValue readValue(const Node& n) {
    AnimValue v;
    if (n.j.is_number()) {
        v.v[0] = n.number();
        v.count = 1;
        return v;
    }
    // The size must be checked before the loop, since v has four lanes. An array of one number
    // gives the same result as the plain number above, a count of 1.
    if (!n.j.is_array() || n.j.empty() || n.j.size() > 4)
        n.expected("a number or an array of 1 to 4 numbers");
    for (size_t i = 0; i < n.j.size(); ++i)
        v.v[i] = n[i].number();
    v.count = uint8_t(n.j.size());
    return v;
}

std::shared_ptr<AnimClip> readClip(const Node& n, std::string name) {
    n.object({"length", "wrap", "tracks"});
    auto clip = std::make_shared<AnimClip>();
    clip->name = std::move(name);
    if (n.has("wrap")) {
        Node w = n["wrap"];
        std::string s = w.string();
        if (s == "loop")
            clip->wrap = AnimWrap::Loop;
        else if (s == "clamp")
            clip->wrap = AnimWrap::Clamp;
        else
            w.expected("\"loop\" or \"clamp\"");
    }
    if (!n.has("tracks"))
        n.fail("missing field 'tracks', expected an array of tracks");
    Node tracks = n["tracks"];
    float lastKey = 0;
    for (size_t i = 0, count = tracks.array(); i < count; ++i) {
        Node tn = tracks[i];
        tn.object({"path", "property", "interp", "keys"});
        AnimTrack t;
        if (tn.has("path"))
            t.path = tn["path"].string();
        // The three tests find the places where a name between slashes would be empty: "/Body",
        // "Body/" and "Body//ArmR". An absent or empty path passes.
        if (!t.path.empty() &&
            (t.path.front() == '/' || t.path.back() == '/' || t.path.find("//") != std::string::npos))
            tn["path"].fail(
                fmt::format("bad path '{}', expected child names joined by '/' like \"Body/ArmR\"", t.path));
        if (!tn.has("property"))
            tn.fail(
                "missing field 'property', expected \"position\", \"rotation\", \"scale\" or a named value");
        t.property = tn["property"].nonEmptyString();
        t.kind = propertyKind(t.property);
        if (tn.has("interp")) {
            Node in = tn["interp"];
            std::string s = in.string();
            if (s == "linear")
                t.interp = AnimInterp::Linear;
            else if (s == "step")
                t.interp = AnimInterp::Step;
            else
                in.expected("\"linear\" or \"step\"");
        }
        if (!tn.has("keys"))
            tn.fail("missing field 'keys', expected an array of {\"t\": seconds, \"v\": value}");
        Node keys = tn["keys"];
        size_t nk = keys.array();
        if (nk == 0)
            keys.fail("no keys, expected at least one");
        for (size_t k = 0; k < nk; ++k) {
            Node kn = keys[k];
            kn.object({"t", "v"});
            if (!kn.has("t") || !kn.has("v"))
                kn.fail("expected both \"t\" (seconds) and \"v\" (value)");
            AnimKey key;
            key.time = kn["t"].number();
            if (key.time < 0)
                kn["t"].fail(fmt::format("time {} is negative, expected seconds >= 0", key.time));
            // Equal times are allowed and make a jump: with keys at 0, 1, 1 and 2,
            // AnimTrack::sample at t = 1 takes the second of the pair as its lower key. A time
            // that went backwards would break its search, which relies on ascending keys.
            if (k > 0 && key.time < t.keys.back().time)
                kn["t"].fail(
                    fmt::format("time {} is before the previous key's {}, expected keys in time order",
                                key.time, t.keys.back().time));
            key.value = readValue(kn["v"]);
            // Position, rotation and scale need three values, while a named property may have 1 to
            // 4. The next check then holds the track to the count of its first key, because
            // sampling applies one count to both keys it blends.
            if (t.kind != AnimPropertyKind::Named && key.value.count != 3)
                kn["v"].fail(
                    fmt::format("{} values, expected 3 (x, y, z) for '{}'", key.value.count, t.property));
            if (k > 0 && key.value.count != t.keys.front().value.count)
                kn["v"].fail(fmt::format("{} values, expected {} like the track's first key", key.value.count,
                                         t.keys.front().value.count));
            t.keys.push_back(key);
        }
        t.components = t.keys.front().value.count;
        // buildBindings finds slots by path and property, so two tracks for the same pair in one
        // clip would share a slot.
        for (size_t j = 0; j < clip->tracks.size(); ++j)
            if (clip->tracks[j].path == t.path && clip->tracks[j].property == t.property)
                tn.fail(fmt::format(
                    "'{}' of '{}' is already keyed by tracks[{}], expected one track per property",
                    t.property, t.path, j));
        // Keys are in time order, so the last one is the latest of its track.
        lastKey = std::max(lastKey, t.keys.back().time);
        clip->tracks.push_back(std::move(t));
    }
    if (n.has("length")) {
        Node ln = n["length"];
        clip->length = ln.number();
        if (!(clip->length > 0))
            ln.fail(fmt::format("length {}, expected seconds > 0", clip->length));
    } else {
        // Tracks ending at 0.8 and 1.5 give a length of 1.5. A clip with no tracks, or with all
        // keys at 0, gets 1 second, because AnimClip::localTime stays at 0 unless the length is
        // positive.
        clip->length = lastKey > 0 ? lastKey : 1.0f;
    }
    return clip;
}

AnimParamType readParamType(const Node& n) {
    std::string s = n.string();
    if (s == "bool")
        return AnimParamType::Bool;
    if (s == "trigger")
        return AnimParamType::Trigger;
    if (s == "float")
        return AnimParamType::Float;
    if (s == "int")
        return AnimParamType::Int;
    // expected is noreturn, so no return value is needed after it.
    n.expected("\"bool\", \"trigger\", \"float\" or \"int\"");
}

std::string stateList(const AnimController& c) {
    std::string s;
    for (const AnimStateDef& st : c.states)
        s += (s.empty() ? "" : ", ") + st.name;
    return s;
}

// Finds only states already stored in c, so it must be called after the whole states array is
// read; a transition can then point to any state, whatever their order.
int stateIndex(const AnimController& c, const Node& n) {
    std::string s = n.nonEmptyString();
    int i = c.findState(s);
    if (i < 0)
        n.fail(fmt::format("unknown state '{}', expected one of: {}", s, stateList(c)));
    return i;
}

AnimCondition readCondition(const AnimController& c, const Node& n) {
    n.object({"param", "is", "greater", "less", "equals", "notEquals"});
    if (!n.has("param"))
        n.fail("missing field 'param', expected a parameter name");
    Node pn = n["param"];
    std::string name = pn.nonEmptyString();
    int p = c.findParameter(name);
    if (p < 0) {
        std::string list;
        for (const AnimParamDef& d : c.parameters)
            list += (list.empty() ? "" : ", ") + d.name;
        pn.fail(fmt::format("unknown parameter '{}', expected one of: {}", name, list));
    }
    AnimCondition cond;
    cond.param = uint16_t(p);
    const AnimParamType type = c.parameters[size_t(p)].type;
    // Counts the test fields present, so that none or several can be told from exactly one:
    // "greater" together with "less" counts 2 and is refused.
    int tests = int(n.has("is")) + int(n.has("greater")) + int(n.has("less")) + int(n.has("equals")) +
                int(n.has("notEquals"));
    switch (type) {
    case AnimParamType::Trigger:
        if (tests)
            n.fail(fmt::format("trigger '{}' takes no test, expected only \"param\"", name));
        cond.op = AnimCondOp::TriggerSet;
        break;
    case AnimParamType::Bool:
        if (!n.has("is") || tests != 1)
            n.fail(fmt::format("bool '{}' expected exactly \"is\": true or false", name));
        cond.op = n["is"].boolean() ? AnimCondOp::IsTrue : AnimCondOp::IsFalse;
        break;
    case AnimParamType::Float:
    case AnimParamType::Int: {
        // A float takes no equality test, an int takes any one of the four, and "is" belongs to
        // bools.
        if (tests != 1 || n.has("is") ||
            (type == AnimParamType::Float && (n.has("equals") || n.has("notEquals"))))
            n.fail(fmt::format("{} '{}' expected exactly one of {}", toString(type), name,
                               type == AnimParamType::Float
                                   ? "\"greater\", \"less\""
                                   : "\"greater\", \"less\", \"equals\", \"notEquals\""));
        // The check above leaves exactly one of the four fields, so the order of the chain does
        // not matter, but this chain and the next must match each key with its own operator.
        const char* key = n.has("greater")  ? "greater"
                          : n.has("less")   ? "less"
                          : n.has("equals") ? "equals"
                                            : "notEquals";
        cond.op = n.has("greater")  ? AnimCondOp::Greater
                  : n.has("less")   ? AnimCondOp::Less
                  : n.has("equals") ? AnimCondOp::Equals
                                    : AnimCondOp::NotEquals;
        cond.threshold = n[key].number();
        break;
    }
    }
    return cond;
}

// The sections are read in order of dependence, not in file order: parameters before states, whose
// speedParameter names one, and states before defaultState and transitions, which refer to states
// by name. Conditions need the parameters as well.
std::shared_ptr<AnimController> readController(const Node& n, std::string name, const ClipResolver& clips) {
    n.object({"parameters", "defaultState", "states", "transitions"});
    auto c = std::make_shared<AnimController>();
    c->name = std::move(name);
    if (n.has("parameters")) {
        Node ps = n["parameters"];
        for (size_t i = 0, count = ps.array(); i < count; ++i) {
            Node pn = ps[i];
            pn.object({"name", "type", "default"});
            if (!pn.has("name") || !pn.has("type"))
                pn.fail("expected \"name\" and \"type\"");
            AnimParamDef d;
            d.name = pn["name"].nonEmptyString();
            if (c->findParameter(d.name) >= 0)
                pn["name"].fail(fmt::format("parameter '{}' is declared twice", d.name));
            d.type = readParamType(pn["type"]);
            if (pn.has("default")) {
                Node dn = pn["default"];
                switch (d.type) {
                case AnimParamType::Bool:
                    d.defaultValue = dn.boolean() ? 1.0f : 0.0f;
                    break;
                case AnimParamType::Trigger:
                    dn.fail("a trigger has no default, expected no \"default\"");
                    break;
                case AnimParamType::Float:
                    d.defaultValue = dn.number();
                    break;
                case AnimParamType::Int:
                    // The default is stored as a float even for an int, and the comparison with
                    // floor refuses fractions: 3 and 3.0 pass, 2.5 does not.
                    d.defaultValue = dn.number();
                    if (d.defaultValue != std::floor(d.defaultValue))
                        dn.expected("a whole number");
                    break;
                }
            }
            c->parameters.push_back(std::move(d));
        }
    }
    if (!n.has("states"))
        n.fail("missing field 'states', expected an array of states");
    Node ss = n["states"];
    size_t ns = ss.array();
    if (ns == 0)
        ss.fail("no states, expected at least one");
    for (size_t i = 0; i < ns; ++i) {
        Node sn = ss[i];
        sn.object({"name", "clip", "speed", "speedParameter"});
        if (!sn.has("name"))
            sn.fail("missing field 'name', expected a state name");
        AnimStateDef s;
        s.name = sn["name"].nonEmptyString();
        if (s.name == "*")
            sn["name"].fail("'*' means any state in transitions, expected another name");
        if (c->findState(s.name) >= 0)
            sn["name"].fail(fmt::format("state '{}' is declared twice", s.name));
        if (sn.has("clip")) {
            Node cn = sn["clip"];
            // An object is a clip written in place and named after controller and state, such as
            // "Soldier.Run"; a string goes to the resolver. A state without a clip is allowed, and
            // buildBindings skips it.
            if (cn.j.is_object()) {
                s.clip = readClip(cn, c->name + "." + s.name);
            } else {
                std::string clipName = cn.nonEmptyString();
                // Tested only when a clip is named, so a controller whose clips are all inline
                // needs no resolver.
                if (!clips)
                    cn.fail(fmt::format("clip '{}' named but no clip folder given", clipName));
                AnimLoad<AnimClip> r = clips(clipName);
                if (!r)
                    cn.fail(fmt::format("clip '{}' did not load: {}", clipName, r.error));
                s.clip = r.value;
            }
        }
        if (sn.has("speed"))
            s.speed = sn["speed"].number();
        if (sn.has("speedParameter")) {
            Node pn = sn["speedParameter"];
            std::string p = pn.nonEmptyString();
            s.speedParam = c->findParameter(p);
            // The test for -1 must come first, as the index would otherwise be used on parameters.
            if (s.speedParam < 0 || c->parameters[size_t(s.speedParam)].type != AnimParamType::Float)
                pn.fail(fmt::format("'{}' is not a float parameter, expected the name of one", p));
        }
        c->states.push_back(std::move(s));
    }
    if (n.has("defaultState"))
        c->defaultState = stateIndex(*c, n["defaultState"]);
    if (n.has("transitions")) {
        Node ts = n["transitions"];
        for (size_t i = 0, count = ts.array(); i < count; ++i) {
            Node tn = ts[i];
            tn.object({"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
            if (!tn.has("from") || !tn.has("to"))
                tn.fail("expected \"from\" (a state or \"*\") and \"to\"");
            AnimTransition t;
            // "*" is caught before stateIndex, which would report it as an unknown state. "to" has
            // no such case, so a transition must name one target.
            t.from = tn["from"].j == "*" ? AnimTransition::kAnyState : stateIndex(*c, tn["from"]);
            t.to = stateIndex(*c, tn["to"]);
            if (tn.has("conditions")) {
                Node cs = tn["conditions"];
                for (size_t k = 0, nc = cs.array(); k < nc; ++k)
                    t.conditions.push_back(readCondition(*c, cs[k]));
            }
            if (tn.has("exitTime")) {
                Node en = tn["exitTime"];
                t.exitTime = en.number();
                if (*t.exitTime < 0)
                    en.fail(fmt::format("exit time {}, expected a normalized time >= 0", *t.exitTime));
            }
            // Must wait until both fields are read. exitTime is an optional, so an exit time of 0
            // counts as given and passes.
            if (t.conditions.empty() && !t.exitTime)
                tn.fail("no conditions and no exit time, expected at least one of them (it would fire every "
                        "update)");
            if (tn.has("duration")) {
                Node dn = tn["duration"];
                t.duration = dn.number();
                if (t.duration < 0)
                    dn.fail(fmt::format("duration {}, expected seconds >= 0", t.duration));
            }
            if (tn.has("offset")) {
                Node on = tn["offset"];
                t.offset = on.number();
                if (t.offset < 0 || t.offset >= 1)
                    on.fail(fmt::format("offset {}, expected 0 <= offset < 1", t.offset));
            }
            if (tn.has("canTransitionToSelf"))
                t.canTransitionToSelf = tn["canTransitionToSelf"].boolean();
            c->transitions.push_back(std::move(t));
        }
    }
    // Runs once every state has its clip, and rejects clips that key the same property with
    // different value counts. n is the root with an empty path, so the message starts with the
    // state instead of a field.
    std::string err = c->buildBindings();
    if (!err.empty())
        n.fail(err);
    return c;
}

// Fills only the error and leaves value as constructed. The text already carries the field path,
// so a result reads like "run.clip.json: tracks[0].keys: no keys, expected at least one".
template <class T> AnimLoad<T> failed(std::string_view file, const std::string& text) {
    AnimLoad<T> r;
    r.error = fmt::format("{}: {}", file, text);
    return r;
}

} // namespace

AnimLoad<AnimClip> parseClip(std::string_view text, std::string_view file, std::string name) {
    try {
        // j has to stay alive through readClip, since the Nodes refer into it; the finished clip
        // holds its own copies of the strings and numbers.
        json j = parseText(text);
        AnimLoad<AnimClip> r;
        r.value = readClip(Node{j, ""}, std::move(name));
        return r;
    } catch (const LoadError& e) {
        return failed<AnimClip>(file, e.text);
    } catch (const json::exception& e) {
        // A library error the reader did not foresee is still a load error, never an abort.
        return failed<AnimClip>(file, e.what());
    }
}

AnimLoad<AnimClip> loadClipFile(const std::filesystem::path& file) {
    std::string text;
    if (!readFile(file, text))
        return failed<AnimClip>(file.string(), "cannot read the file, expected a clip JSON file");
    // The full path goes into errors, while the clip's name ends at the first dot:
    // "soldier.run.clip.json" gives "soldier".
    return parseClip(text, file.string(), stemToFirstDot(file));
}

// file is not opened here and serves only as the prefix of errors. name becomes the controller's
// name and the first part of the names of its inline clips.
AnimLoad<AnimController> parseController(std::string_view text, std::string_view file, std::string name,
                                         const ClipResolver& clips) {
    try {
        json j = parseText(text);
        AnimLoad<AnimController> r;
        r.value = readController(Node{j, ""}, std::move(name), clips);
        return r;
    } catch (const LoadError& e) {
        return failed<AnimController>(file, e.text);
    } catch (const json::exception& e) {
        // A library error the reader did not foresee is still a load error, never an abort.
        return failed<AnimController>(file, e.what());
    }
}

AnimLoad<AnimController> loadControllerFile(const std::filesystem::path& file, const ClipResolver& clips) {
    std::string text;
    if (!readFile(file, text))
        return failed<AnimController>(file.string(), "cannot read the file, expected a controller JSON file");
    return parseController(text, file.string(), stemToFirstDot(file), clips);
}

ClipResolver clipFolder(std::filesystem::path folder) {
    auto cache = std::make_shared<std::map<std::string, AnimLoad<AnimClip>>>();
    return [folder = std::move(folder), cache](const std::string& name) {
        auto it = cache->find(name);
        if (it != cache->end())
            return it->second;
        AnimLoad<AnimClip> r = loadClipFile(folder / (name + ".clip.json"));
        // Failures are stored too, so a clip that did not load gives the same error again without
        // another read; a file corrected later needs a new resolver.
        cache->emplace(name, r);
        return r;
    };
}

} // namespace sf::anim
