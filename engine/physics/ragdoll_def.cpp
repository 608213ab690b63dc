/*
 * Lays out an upright human figure as eleven capsule bones and ten joints, ready for a physics
 * world to instantiate. The figure is written as a table for a height of 1.8 m and a mass of 64;
 * one factor scales its lengths and another its masses, while joint angles stay as they are.
 * Joints name bones by index, so the order in which bones are added has to match the enum.
 */
#include <sf/physics/ragdoll_def.hpp>

#include <algorithm>

namespace sf::physics {

namespace {

RagdollBoneDef capsuleBone(const char* name, Vec3 centre, float radius, float length, float mass,
                           LayerMask group, LayerMask mask) {
    RagdollBoneDef b;
    b.name = name;
    b.position = centre;
    b.mass = mass;
    b.collider.shape = ShapeType::Capsule;
    b.collider.radius = radius;
    b.collider.height = length;
    // Index 1 is y, so each capsule stands upright, matching a limb that hangs straight down.
    b.collider.axis = 1;
    b.collider.group = group;
    b.collider.mask = mask;
    b.collider.friction = 0.8f;
    return b;
}

RagdollJointDef joint(int parent, int child, JointType type, Vec3 anchor, Vec3 axis) {
    RagdollJointDef j;
    j.parent = parent;
    j.child = child;
    j.type = type;
    j.anchor = anchor;
    j.axis = axis;
    j.normal = kForward;
    return j;
}

} // namespace

RagdollDef humanoidRagdoll(float height, float mass, LayerMask group, LayerMask mask) {
    // Proportions of a 1.8 m figure, scaled. Limbs hang straight down with gaps between arms,
    // torso and legs, so that bones that are not joined start apart.
    float s = std::clamp(height, 0.1f, 100.0f) / 1.8f;
    // The bone masses below add up to 64, so a mass of 64 gives m = 1 and the table as written; 32
    // halves each bone.
    float m = std::clamp(mass, 1e-3f, 1e6f) / 64.0f;
    // Must list the bones in the order of the bone() calls, because a value here is the index in
    // d.bones that a joint refers to.
    enum { Pelvis, Chest, Head, LUpperArm, LLowerArm, RUpperArm, RLowerArm, LThigh, LShin, RThigh, RShin };
    RagdollDef d;
    auto bone = [&](const char* n, Vec3 c, float r, float len, float kg) {
        d.bones.push_back(capsuleBone(n, c * s, r * s, len * s, kg * m, group, mask));
    };
    bone("pelvis", {0, 1.00f, 0}, 0.15f, 0.30f, 10);
    bone("chest", {0, 1.35f, 0}, 0.15f, 0.40f, 15);
    bone("head", {0, 1.70f, 0}, 0.10f, 0.25f, 5);
    bone("left upper arm", {-0.30f, 1.35f, 0}, 0.05f, 0.33f, 3);
    bone("left lower arm", {-0.30f, 1.05f, 0}, 0.04f, 0.30f, 2);
    bone("right upper arm", {0.30f, 1.35f, 0}, 0.05f, 0.33f, 3);
    bone("right lower arm", {0.30f, 1.05f, 0}, 0.04f, 0.30f, 2);
    bone("left thigh", {-0.10f, 0.65f, 0}, 0.07f, 0.45f, 8);
    bone("left shin", {-0.10f, 0.225f, 0}, 0.05f, 0.40f, 4);
    bone("right thigh", {0.10f, 0.65f, 0}, 0.07f, 0.45f, 8);
    bone("right shin", {0.10f, 0.225f, 0}, 0.05f, 0.40f, 4);

    auto cone = [&](int p, int c, Vec3 a, float swing1, float swing2, float twist) {
        RagdollJointDef j = joint(p, c, JointType::ConeTwist, a * s, kUp);
        j.swingLimit1 = swing1;
        j.swingLimit2 = swing2;
        j.twistLimit = twist;
        d.joints.push_back(j);
    };
    // Elbows and knees bend about x; a positive turn about +x swings a limb hanging down backwards.
    auto hinge = [&](int p, int c, Vec3 a, float lo, float hi) {
        RagdollJointDef j = joint(p, c, JointType::Hinge, a * s, kRight);
        j.lowerLimit = lo;
        j.upperLimit = hi;
        d.joints.push_back(j);
    };
    cone(Pelvis, Chest, {0, 1.15f, 0}, 30, 30, 20);
    cone(Chest, Head, {0, 1.56f, 0}, 40, 40, 45);
    cone(Chest, LUpperArm, {-0.30f, 1.51f, 0}, 80, 80, 30);
    // The range runs below zero so that elbows fold forwards; the knees' range runs above zero so
    // that shins fold backwards.
    hinge(LUpperArm, LLowerArm, {-0.30f, 1.19f, 0}, -140, 0);
    cone(Chest, RUpperArm, {0.30f, 1.51f, 0}, 80, 80, 30);
    hinge(RUpperArm, RLowerArm, {0.30f, 1.19f, 0}, -140, 0);
    cone(Pelvis, LThigh, {-0.10f, 0.87f, 0}, 60, 30, 10);
    hinge(LThigh, LShin, {-0.10f, 0.425f, 0}, 0, 140);
    cone(Pelvis, RThigh, {0.10f, 0.87f, 0}, 60, 30, 10);
    hinge(RThigh, RShin, {0.10f, 0.425f, 0}, 0, 140);
    return d;
}

} // namespace sf::physics
