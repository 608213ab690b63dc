#pragma once
// A wait for the front end's timed sequences (splash, return to menu, delayed menu panels) that
// always ends. It counts game time, so it stretches with the global time scale exactly as
// sf::wait does (at 2 the 3 s splash takes 1.5 s of real time), but a frame that runs at time
// scale 0 counts its real time instead. The battle's speed control and the settings menu leave
// the scale at 0, and nothing resets it on a scene load: a plain game-time wait entered then
// would never end and leave the player on the splash or in front of a menu panel that never
// opens.
//
//   co_await pausableWait(world().time(), 0.5);
#include <sf/core/sequence.hpp>
#include <sf/core/time.hpp>

namespace game {

/// Suspends until `seconds` have passed: game time while the time scale is above 0, real time
/// while it is 0. Resumes in the "resumed timed sequences" phase, never in the frame it starts
/// in (0 seconds: the next frame). `time` is the world's clock (World::time(), which outlives
/// every sequence of that world).
sf::Sequence pausableWait(const sf::Time& time, double seconds);

} // namespace game
