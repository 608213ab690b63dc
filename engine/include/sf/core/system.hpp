#pragma once
// System: a module's per-world service (physics world, navigation crowd, renderer, mixer, user
// interface event system). Registered with World::addSystem<T>(args...), found with
// World::system<T>() (null when absent, so a headless build simply leaves renderers out).
//
// Within each phase systems run in ascending order(), then in registration order. The phases are
// those of the frame order in docs/architecture.md.
#include <string>
#include <vector>

namespace sf {

class World;
class Object;

/// Suggested order values so that modules agree without knowing each other.
namespace SystemOrder {
inline constexpr int Physics = 100;
inline constexpr int Navigation = 200;
inline constexpr int Ui = 300;
inline constexpr int Animation = 400;
inline constexpr int Audio = 500;
inline constexpr int Render = 900;
} // namespace SystemOrder

class System {
  public:
    virtual ~System() = default;
    World& world() const { return *world_; }
    virtual int order() const { return 0; }

    /// After addSystem set world(); the constructor cannot reach the world.
    virtual void onAdded() {}
    /// Frame phase 1, after Input::update().
    virtual void onBeginFrame() {}
    /// Phase 3, in every fixed step, after the behaviours' onFixedStep (physics, then navigation).
    virtual void onFixedStep() {}
    /// Phase 3, after every system's onFixedStep: report trigger contacts here
    /// (World::dispatchTriggerContact).
    virtual void onAfterFixedStep() {}
    /// Phase 4: user-interface events (pointer press, drag, release; control bindings).
    virtual void onUiEvents() {}
    /// Phase 7: animation.
    virtual void onAnimation() {}
    /// Phase 9: rendering (and audio mixing).
    virtual void onRender() {}
    /// After phase 12, last in the frame.
    virtual void onEndFrame() {}
    /// A batch of objects (a loaded scene, a clone, a new object) has entered the world: they are
    /// in the scene graph and the indexes, but none of their components has had onCreate or
    /// onEnable yet. Their hooks run right after, in creation order, so a hook early in the batch
    /// runs before the later objects' components come alive; systems that answer questions about
    /// the scene (ray casts) note the batch here so that such a hook already finds all of it.
    virtual void onObjectsEntering(const std::vector<Object*>& objects) { (void)objects; }
    /// An object is being destroyed (called before its components' onDisable/onDestroy).
    virtual void onObjectDestroyed(Object& object) { (void)object; }
    /// The old scene's objects have been destroyed (before the new scene's objects come alive).
    virtual void onSceneUnloaded(const std::string& name) { (void)name; }
    /// The new scene's objects are alive (after their onCreate/onEnable).
    virtual void onSceneLoaded(const std::string& name) { (void)name; }

  private:
    friend class World;
    World* world_ = nullptr;
};

} // namespace sf
