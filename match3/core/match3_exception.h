#pragma once
// Impossible data in the match-3 core (a duplicate item kind in a cell, a colour
// function without a colour) raises this with the system's fixed text.

#include <stdexcept>
#include <string>

namespace Core {

class Match3Exception : public std::runtime_error {
public:
    explicit Match3Exception(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Core
