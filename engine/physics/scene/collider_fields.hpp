/*
 * Gives collider declarations one shared run of SF_FIELD entries to place ahead of their own.
 */
#pragma once
// The declared fields every collider class shares (each class lists them in its declaration).
#include <sf/core/reflect.hpp>

// No comma follows the last entry, because the declaration using it writes that itself. The ranges
// are only described here; PhysicsSystem::rebuild clamps the values.
#define SF_COLLIDER_FIELDS                                                                                   \
    SF_FIELD(isTrigger, "reports touches to onTriggerContact instead of pushing"),                           \
        SF_FIELD(center, "centre of the shape in the object's frame, metres (scaled with the object)"),      \
        SF_FIELD(layer, "collision layer 0..31; which layers touch is set on the PhysicsSystem"),            \
        SF_FIELD(friction, "0..100; an object with several colliders uses its first collider's value"),      \
        SF_FIELD(bounciness, "0..1; an object with several colliders uses its first collider's value")
