/*
 * Rebuilds the whole message after each change to its parts, so what() can hand out a stored
 * string without allocating.
 */
#include "match3/level/level_data_error.h"

#include <utility>

LevelDataError::LevelDataError(std::string field, std::string problem)
    : field_(std::move(field)), problem_(std::move(problem)) {
    Compose();
}

void LevelDataError::AddContext(std::string_view outer) {
    if (outer.empty()) return;
    // Contexts must come innermost first: "ColorChances" given "[2]" becomes "[2].ColorChances",
    // then "Produce" joins without a dot as "Produce[2].ColorChances".
    if (field_.empty()) {
        field_ = std::string(outer);
    } else if (field_.front() == '[') {
        field_ = std::string(outer) + field_;
    } else {
        field_ = std::string(outer) + "." + field_;
    }
    Compose();
}

void LevelDataError::SetLevel(std::string level) {
    level_ = std::move(level);
    Compose();
}

void LevelDataError::Compose() {
    message_ = "level \"" + level_ + "\": ";
    if (!field_.empty()) message_ += field_ + " ";
    message_ += problem_;
}
