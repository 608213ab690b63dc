#pragma once
// The declared fields every joint class shares (each class lists them in its declaration).
#include <sf/core/reflect.hpp>

#define SF_JOINT_FIELDS                                                                                      \
    SF_FIELD(connectedBody, "the RigidBody it is pinned to; empty: a fixed point of the world"),             \
        SF_FIELD(anchor, "pin point in this object's frame, metres (scaled with the object)"),               \
        SF_FIELD(axis, "in this object's frame: hinge axis, or twist axis of a cone"),                       \
        SF_FIELD(enableCollision, "whether the two joined bodies still collide")
