#pragma once
// Re-breaks a shaped right-to-left text (visual order, as the Arabic shaping
// step leaves it) into lines that fit a width: the logical start, which the
// shaping put at the right end, becomes the top line, words stay whole where
// they fit, and every line re-opens the rich-text tags open at its start and
// closes what it leaves open, so each line's tags are balanced.

#include <string>

#include "engine/text_generator.h"

namespace ui {

std::string FixArabicLines(const std::string& shaped, float width, const engine::TextGenerationSettings& settings);

}  // namespace ui
