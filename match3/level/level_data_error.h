#pragma once
// The error of a level file that cannot become a level record. It names the
// level and the field (a path such as "Produce[2].ColorChances").

#include <exception>
#include <string>
#include <string_view>

class LevelDataError : public std::exception {
public:
    LevelDataError(std::string field, std::string problem);

    const std::string& level() const { return level_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }
    const char* what() const noexcept override { return message_.c_str(); }

    // Readers of nested records add where they were: "[3]" or "Produce".
    void AddContext(std::string_view outer);
    void SetLevel(std::string level);

private:
    void Compose();

    std::string level_;
    std::string field_;
    std::string problem_;
    std::string message_;
};
