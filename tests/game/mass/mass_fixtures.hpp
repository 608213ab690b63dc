#pragma once
// Small battlefields for the mass battle's tests, baked by the real navigation mesh builder.
#include "simulation/mass/MassBattle.hpp"

#include <sf/nav/nav_mesh.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace game::mass::test {

/// A flat field from (-hx, -hz) to (hx, hz), with the given boxes (centre, half sizes) as
/// obstacles, baked into a navigation mesh and rasterised in cells of `cell` metres.
inline MassField bakedField(float hx, float hz, const std::vector<std::pair<sf::Vec3, sf::Vec3>>& boxes = {},
                            float cell = 0.5f) {
    sf::nav::NavBakeInput in;
    in.addGroundRect({-hx, -hz}, {hx, hz}, 0);
    for (const auto& [c, h] : boxes)
        in.addBox(c, h);
    sf::nav::NavBakeConfig cfg;
    cfg.agentRadius = 0.3f;
    const sf::nav::NavBakeResult r = sf::nav::NavMesh::bake(in, cfg);
    EXPECT_TRUE(r) << r.reason;
    std::string error;
    auto f = MassField::fromNavMesh(*r.mesh, cell, error);
    EXPECT_TRUE(f) << error;
    return f ? std::move(*f) : MassField::flat({-hx, -hz}, {hx, hz}, cell);
}

/// The five troops of the game's roster (swordsman, spearman, archer, heavy knight, rider).
inline std::vector<TroopStats> rosterTroops() {
    std::vector<TroopStats> t(5);
    t[0] = {"Swordsman", 100, 20, 1.8f, 3.5f, 0.5f};
    t[1] = {"Spearman", 120, 26, 2.8f, 3.3f, 0.5f};
    t[2] = {"Archer", 70, 15, 14.0f, 3.2f, 0.45f};
    t[2].archer = true;
    t[2].attackCycle = 1.2f;
    t[3] = {"Heavy Knight", 520, 30, 2.0f, 2.2f, 0.7f};
    t[4] = {"Rider", 190, 26, 2.2f, 7.0f, 0.8f};
    return t;
}

} // namespace game::mass::test
