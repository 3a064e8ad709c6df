#pragma once
// Test helper (header only): the bundled sample levels of the source tree.

#include <string>

#include "match3/scene/testing/scene_content.h"

namespace Core::QA::testing {

inline std::string SampleLevelsDir() { return scene_testing::SourceDir() + "/assets/levels"; }

}  // namespace Core::QA::testing
