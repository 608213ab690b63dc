#pragma once
// Everything of the core in one include.
#include <sf/core/assets.hpp>
#include <sf/core/binding.hpp>
#include <sf/core/component.hpp>
#include <sf/core/fields.hpp>
#include <sf/core/headless.hpp>
#include <sf/core/input.hpp>
#include <sf/core/mesh_shape.hpp>
#include <sf/core/object.hpp>
#include <sf/core/random.hpp>
#include <sf/core/reflect.hpp>
#include <sf/core/sequence.hpp>
#include <sf/core/system.hpp>
#include <sf/core/time.hpp>
#include <sf/core/transform.hpp>
#include <sf/core/world.hpp>
