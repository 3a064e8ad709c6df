#pragma once
// A font asset, headless: what layout asks of a font (the advance of a code
// point at a size, the line metrics) and its name. Two kinds: a FreeType face
// over a font file's bytes, and a table font of fixed advances that tests and
// tools build without a file. The built-in fallback is DejaVu Sans, which the
// system always has.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontLineMetrics {
    float ascent = 0;      // above the base line, at the asked size
    float descent = 0;     // below it, positive
    float lineHeight = 0;  // base line to base line
};

class Font {
public:
    virtual ~Font() = default;
    const std::string& name() const { return name_; }
    // Horizontal advance of the code point at `size` pixels per em.
    virtual float Advance(char32_t codePoint, float size) const = 0;
    virtual FontLineMetrics LineMetrics(float size) const = 0;
    // Whether the font has a glyph of its own for the code point.
    virtual bool HasGlyph(char32_t codePoint) const = 0;
    // Width of a UTF-8 text on one line.
    float Measure(const std::string& utf8, float size) const;

    // A face over the font file's bytes (copied); nothing, with the reason,
    // when FreeType cannot open them.
    static std::shared_ptr<Font> FromBytes(std::string name, std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Advances in em units: `advances` per code point, `otherAdvance` for the rest.
    static std::shared_ptr<Font> FixedAdvance(std::string name, float otherAdvance,
                                              std::unordered_map<char32_t, float> advances = {}, float ascent = 0.8f,
                                              float descent = 0.2f);
    // The built-in font standing in for "Arial.ttf"; nothing when the system font file is missing.
    static std::shared_ptr<Font> BuiltinFallback();
    // Where the built-in font is read from.
    static std::string BuiltinFallbackPath();

protected:
    explicit Font(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

}  // namespace engine
