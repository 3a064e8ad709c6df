#pragma once
// Test support: the engine's bundle writer under the tests' name; damaged
// bundles come from its RawList and Stored.

#include "engine/bundle_writer.h"

namespace engine::testing {

using BundleWriter = engine::BundleWriter;

}  // namespace engine::testing
