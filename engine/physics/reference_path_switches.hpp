#pragma once
// The physics module's reference-path switches: each turns one fast stepping path off in favour of
// the library's plain one. They exist only so tests and benchmarks can compare the two; the game
// never changes them. Read when a physics world is made; the defaults are what the game uses.
// Not thread-safe: set them before making worlds.

namespace sf::physics::detail {

struct ReferencePathSwitches {
    /// Kinematic bodies that were not placed since their last step keep their bounds and their
    /// (zero) speed without being visited again: thousands of soldiers standing still cost
    /// nothing. Off: every awake body's bounds and every kinematic body's speed are recomputed
    /// each step, as the library does.
    bool skipRestingKinematics = true;
    /// After many bodies were added only the broad-phase half that received them is rebuilt, by
    /// a cheap top-down split. Off: all four trees are rebuilt with the library's default split
    /// (bottom-up below 128 leaves, which costs milliseconds at battle scale).
    bool lightRebuilds = true;
    /// The broad-phase leaves of walking soldiers reach ahead in the direction of their move, so
    /// they are moved in the tree and searched four times less often. Changes which candidate
    /// pairs the broad phase holds (hence their order), not which contacts are found. Off: the
    /// library's leaves (0.05 m of slack all round).
    bool leadFixtureBounds = true;
    /// A moving body is not searched against the broad-phase half where no body's collision
    /// group and mask could pair with it (falling ragdolls among thousands of soldiers whose
    /// layers ignore theirs). The same pairs are found; the library's clean-up of stale candidate
    /// pairs, which is paced by how many were searched, runs slightly differently. Off: both
    /// halves are searched for every move, as with one tree.
    bool skipUnpairableHalves = true;
    /// The solver finds each island's joints with a cursor over the island-sorted joints (islands
    /// come in increasing id) instead of the library's scan of all joints per island: the same
    /// joints in the same order, but hundreds of arrows in flight (an island each) no longer cost
    /// a pass over every falling body's joints each. Off: the library's island callback.
    bool islandJointCursor = true;
    /// The broad phase's half of everything but soldiers is split further into trees by collision
    /// group, and a moving body searches only the trees whose groups and masks could pair with its
    /// own: a walking soldier visits the arrows' tree, not the falling ragdolls and the scenery; a
    /// falling ragdoll part visits the ground's, not the other ragdolls'. The same pairs are found;
    /// new pairs found by one search may enter the pair cache in another order, so falling
    /// bodies' poses may differ in the last bits. Off: one tree for the whole half.
    bool moverTreesByGroup = true;
};

/// The options read by every PhysicsWorld made after the call.
ReferencePathSwitches& referencePathSwitches();

} // namespace sf::physics::detail
