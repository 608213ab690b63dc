/*
 * Checks keyframe sampling on two levels. Some tests parse an inline controller, advance it with
 * update() and read the pose back through written(), which finds a value by path and property. The
 * others fill an AnimTrack, AnimClip or AnimValue by hand and call it directly, with no controller
 * involved.
 */
#include "anim_test_util.hpp"

#include <limits>

namespace sf::anim {
namespace {

using test::controllerFrom;
using test::written;

// A walk cycle: the right arm swings +-30 degrees about x, the left leg the other way, the body
// bobs; one cycle per second.
constexpr const char* kWalk = R"({
  "states": [ {"name": "Walk", "clip": {"wrap": "loop", "length": 1, "tracks": [
    {"path": "Body/ArmR", "property": "rotation",
     "keys": [{"t": 0, "v": [30, 0, 0]}, {"t": 0.5, "v": [-30, 0, 0]}, {"t": 1, "v": [30, 0, 0]}]},
    {"path": "LegL", "property": "rotation",
     "keys": [{"t": 0, "v": [-20, 0, 0]}, {"t": 0.5, "v": [20, 0, 0]}, {"t": 1, "v": [-20, 0, 0]}]},
    {"path": "Body", "property": "position",
     "keys": [{"t": 0, "v": [0, 1, 0]}, {"t": 0.25, "v": [0, 1.1, 0]}, {"t": 0.5, "v": [0, 1, 0]},
              {"t": 0.75, "v": [0, 1.1, 0]}, {"t": 1, "v": [0, 1, 0]}]}
  ]}} ]
})";

TEST(Clip, WalkCycleKeysAChildRotationAtKnownTimes) {
    ControllerInstance c(controllerFrom(kWalk));
    struct Case {
        float time; // total seconds played
        float armX; // expected rotation x of Body/ArmR
        float legX;
        float bodyY;
    };
    // Values lie on straight lines between keys: at 0.125 s the arm is a quarter of the way from
    // 30 to -30, so 15, and the body half way from 1 to 1.1, so 1.05. The times 1.25 and 2.5 lie
    // past the 1 s length and must repeat 0.25 and 0.5.
    const Case cases[] = {
        {0.0f, 30, -20, 1.0f}, {0.125f, 15, -10, 1.05f}, {0.25f, 0, 0, 1.1f}, {0.5f, -30, 20, 1.0f},
        {0.75f, 0, 0, 1.1f},   {1.0f, 30, -20, 1.0f},    {1.25f, 0, 0, 1.1f}, {2.5f, -30, 20, 1.0f},
    };
    float played = 0;
    for (const Case& k : cases) {
        // update() takes a step, not a point in time, so the cases must stay in rising order.
        c.update(k.time - played);
        played = k.time;
        EXPECT_NEAR(written(c, "Body/ArmR", "rotation").v[0], k.armX, 1e-3) << "t=" << k.time;
        EXPECT_NEAR(written(c, "LegL", "rotation").v[0], k.legX, 1e-3) << "t=" << k.time;
        EXPECT_NEAR(written(c, "Body", "position").v[1], k.bodyY, 1e-5) << "t=" << k.time;
        // Equal to the seconds played only because the clip lasts 1 s; it counts whole cycles too,
        // so 2.5 is not wrapped to 0.5.
        EXPECT_NEAR(c.normalizedTime(), k.time, 1e-5);
    }
}

TEST(Clip, BindingsAreSharedAcrossStatesAndNamedByPath) {
    auto ctrl = controllerFrom(R"({
      "states": [
        {"name": "A", "clip": {"tracks": [{"path": "Body/ArmR", "property": "rotation", "keys": [{"t": 0, "v": [1, 2, 3]}]},
                                          {"property": "alpha", "keys": [{"t": 0, "v": 0.5}]}]}},
        {"name": "B", "clip": {"tracks": [{"path": "Body/ArmR", "property": "rotation", "keys": [{"t": 0, "v": [4, 5, 6]}]}]}}
      ]
    })");
    // Three tracks, but two distinct pairs of path and property.
    ASSERT_EQ(ctrl->bindings.size(), 2u);
    EXPECT_EQ(ctrl->bindings[0].path, "Body/ArmR");
    EXPECT_EQ(ctrl->bindings[0].kind, AnimPropertyKind::LocalRotation);
    EXPECT_EQ(ctrl->bindings[1].path, "");
    EXPECT_EQ(ctrl->bindings[1].kind, AnimPropertyKind::Named);
    EXPECT_EQ(ctrl->bindings[1].components, 1);
    // B's only track points at binding 0, the one made for A's first track.
    EXPECT_EQ(ctrl->states[1].trackBindings, std::vector<uint16_t>{0});
}

TEST(Clip, SamplingHoldsTheEndsAndStepsWhenAsked) {
    AnimTrack t;
    t.components = 1;
    // Two keys at 1.0 make a jump: the value climbs towards 4, then is 10 from 1.0 on.
    t.keys = {{0.5f, {{2, 0, 0, 0}, 1}},
              {1.0f, {{4, 0, 0, 0}, 1}},
              {1.0f, {{10, 0, 0, 0}, 1}},
              {2.0f, {{0, 0, 0, 0}, 1}}};
    struct Case {
        AnimInterp interp;
        float time, value;
    };
    // 1.5 is half way from 10 to 0, so 5; 0.0 and 9.0 lie outside the keys and hold 2 and 0.
    const Case cases[] = {
        {AnimInterp::Linear, 0.0f, 2}, {AnimInterp::Linear, 0.75f, 3}, {AnimInterp::Linear, 1.0f, 10},
        {AnimInterp::Linear, 1.5f, 5}, {AnimInterp::Linear, 9.0f, 0},  {AnimInterp::Step, 0.75f, 2},
        {AnimInterp::Step, 1.5f, 10},  {AnimInterp::Step, 2.0f, 0},
    };
    for (const Case& c : cases) {
        t.interp = c.interp;
        EXPECT_FLOAT_EQ(t.sample(c.time).scalar(), c.value) << int(c.interp) << " at " << c.time;
    }
}

TEST(Clip, ShortAndLongTracksFindTheSameSegment) {
    // Tracks of a few keys are scanned, long ones searched: both must pick the segment that
    // starts at or before the time, also across repeated key times.
    for (int n : {2, 3, 5, 16, 17, 40}) {
        AnimTrack t;
        t.components = 1;
        for (int k = 0; k < n; ++k) {
            const float time = float((k + 1) / 2) * 0.25f; // 0, then pairs: 0.25, 0.25, 0.5, 0.5, ...
            // Squares give the two keys of a pair different values, so taking the wrong one shows:
            // the keys at 0.25 hold 1 and 4.
            t.keys.push_back({time, {{float(k * k), 0, 0, 0}, 1}});
        }
        for (size_t k = 0; k + 1 < t.keys.size(); ++k) {
            const AnimKey& lo = t.keys[k];
            const AnimKey& hi = t.keys[k + 1];
            // The two keys of a pair span no time, and the division below would be by zero.
            if (!(hi.time > lo.time))
                continue;
            const float mid = (lo.time + hi.time) / 2;
            const float want =
                lo.value.v[0] + (hi.value.v[0] - lo.value.v[0]) * ((mid - lo.time) / (hi.time - lo.time));
            // Exact equality works because these times and halves are exact in a float: between 4
            // at 0.25 and 9 at 0.5, the middle 0.375 gives 6.5.
            EXPECT_EQ(t.sample(mid).scalar(), want) << n << " keys, between keys " << k << " and " << k + 1;
            t.interp = AnimInterp::Step;
            // Here lo is the last key at its time, so a step must show the later key of a pair.
            EXPECT_EQ(t.sample(lo.time).scalar(), lo.value.v[0]) << n << " keys, at key " << k;
            t.interp = AnimInterp::Linear;
        }
        // NaN compares false with every key time; only the size of the result is required, not
        // which key it comes from.
        EXPECT_EQ(t.sample(std::numeric_limits<float>::quiet_NaN()).count, 1)
            << "a time that is not a number is harmless";
    }
}

TEST(Clip, LocalTimeLoopsOrClamps) {
    AnimClip clip;
    clip.length = 2;
    clip.wrap = AnimWrap::Loop;
    EXPECT_FLOAT_EQ(clip.localTime(5.0f), 1.0f);
    // A negative time counts back from the end of the loop; a plain remainder would leave -0.5.
    EXPECT_FLOAT_EQ(clip.localTime(-0.5f), 1.5f);
    clip.wrap = AnimWrap::Clamp;
    EXPECT_FLOAT_EQ(clip.localTime(5.0f), 2.0f);
    EXPECT_FLOAT_EQ(clip.localTime(-0.5f), 0.0f);
}

TEST(Clip, ColourValuesReadWithDefaultAlpha) {
    AnimValue rgb{{0.1f, 0.2f, 0.3f, 0}, 3};
    // The count of 3 decides the alpha of 1, not the 0 stored in the fourth place.
    EXPECT_EQ(rgb.color(), (Color{0.1f, 0.2f, 0.3f, 1}));
    AnimValue rgba{{0.1f, 0.2f, 0.3f, 0.4f}, 4};
    EXPECT_EQ(rgba.color(), (Color{0.1f, 0.2f, 0.3f, 0.4f}));
}

} // namespace
} // namespace sf::anim
