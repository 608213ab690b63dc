// The debug dump: the scene in the content format (so a dump can be loaded back).
#include <sf/core/world.hpp>

namespace sf {

namespace {
// Recurses through the children, so the JSON nests as the scene does. The transform values are
// local ones, each relative to the object that encloses it in the output.
Json dumpObject(const Object& o, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["position"] = FieldTraits<Vec3>::write(o.transform().localPosition(), ctx);
    j["rotation"] = FieldTraits<Quat>::write(o.transform().localRotation(), ctx);
    j["scale"] = FieldTraits<Vec3>::write(o.transform().localScale(), ctx);
    Json comps = Json::array();
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        Component& c = o.component(i);
        if (c.destroyed())
            continue;
        const TypeInfo& t = c.type();
        Json cj = Json::object();
        cj["type"] = t.name;
        cj["enabled"] = c.enabled();
        // The field writers take an untyped pointer, so the type itself converts the Component
        // pointer to the one they expect.
        void* self = t.componentSelf(&c);
        for (const FieldInfo& f : t.fields)
            cj[f.name] = f.write(self, ctx);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    // Skipping a destroyed child leaves out its whole subtree, since nothing below it is visited.
    for (const Object* ch : o.children())
        if (!ch->destroyed())
            kids.push_back(dumpObject(*ch, ctx));
    j["children"] = std::move(kids);
    return j;
}
} // namespace

Json World::dump() const {
    // One context serves all roots, so every field writer in the dump shares it.
    WriteContext ctx;
    Json objs = Json::array();
    for (const Object* r : roots_)
        if (!r->destroyed())
            objs.push_back(dumpObject(*r, ctx));
    Json j = Json::object();
    j["scene"] = sceneName_;
    j["frame"] = time_.frameCount;
    j["objects"] = std::move(objs);
    return j;
}

std::string World::dumpText() const {
    return dump().dump(2);
}

} // namespace sf
