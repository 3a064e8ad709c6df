/*
 * Measures text with fonts that give an advance per code point, scaled by size. One kind reads its
 * numbers from a font file through FreeType, the other from a table given by the caller. Measure
 * decodes the UTF-8 and adds up the advances through the virtual Advance, so it works the same for
 * both. BuiltinFallback loads a system font through FileReader and keeps it for later calls.
 */
#include "engine/font.h"

#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "engine/file_reader.h"

namespace engine {

namespace {

// Decodes UTF-8; a broken sequence counts as U+FFFD and the walk goes on.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the length; 0 marks a byte that cannot start a sequence,
        // such as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x0F for length 3. So E2 82 AC gives 2,
        // then 0x82, then 0x20AC.
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // After a broken sequence only the lead byte is skipped, so a valid character right behind
        // it is still decoded.
        i += ok ? len : 1;
    }
    return out;
}

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(std::string name, std::vector<uint8_t> bytes) : Font(std::move(name)), bytes_(std::move(bytes)) {}
    ~FreeTypeFont() override {
        // The face goes first: closing the library also destroys its remaining faces, and face_
        // would then dangle.
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    // Must succeed before any other method is called, since they use face_ unchecked. After a
    // failure the destructor still releases the library if it had started.
    bool Open(std::string* error) {
        if (FT_Init_FreeType(&library_) != 0) {
            if (error) *error = "FreeType did not start";
            return false;
        }
        if (FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_) != 0) {
            if (error) *error = "not a font FreeType can open";
            face_ = nullptr;
            return false;
        }
        // Fonts without scalable outlines can report 0 here, which would make the later divisions
        // fail.
        unitsPerEm_ = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
        return true;
    }

    float Advance(char32_t cp, float size) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        const FT_UInt glyph = FT_Get_Char_Index(face_, cp);
        // Loads unscaled, so the advance is in font units: 1024 units at 2048 per em and size 16
        // give 8. An unmapped code point has index 0 and gets the width of the font's
        // missing-glyph shape. The glyph slot is overwritten by each load, so it is read under the
        // lock.
        if (FT_Load_Glyph(face_, glyph, FT_LOAD_NO_SCALE) != 0) return 0;
        return static_cast<float>(face_->glyph->advance.x) * size / static_cast<float>(unitsPerEm_);
    }
    FontLineMetrics LineMetrics(float size) const override {
        const float k = size / static_cast<float>(unitsPerEm_);
        // FreeType's descender is normally negative, below the baseline; negating it gives a
        // positive descent.
        return {static_cast<float>(face_->ascender) * k, static_cast<float>(-face_->descender) * k,
                static_cast<float>(face_->height) * k};
    }
    bool HasGlyph(char32_t cp) const override {
        std::lock_guard<std::mutex> lock(mutex_);
        return FT_Get_Char_Index(face_, cp) != 0;
    }

private:
    std::vector<uint8_t> bytes_;  // FreeType reads the face from them for its whole life
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int unitsPerEm_ = 1000;
    mutable std::mutex mutex_;  // a face is not safe for concurrent glyph loads
};

// Its numbers are per unit of size: an advance of 0.5 at size 16 gives 8. Code points outside the
// table take other_, though HasGlyph denies them.
class TableFont final : public Font {
public:
    TableFont(std::string name, float other, std::unordered_map<char32_t, float> advances, float ascent, float descent)
        : Font(std::move(name)), other_(other), advances_(std::move(advances)), ascent_(ascent), descent_(descent) {}
    float Advance(char32_t cp, float size) const override {
        auto it = advances_.find(cp);
        return (it != advances_.end() ? it->second : other_) * size;
    }
    FontLineMetrics LineMetrics(float size) const override {
        return {ascent_ * size, descent_ * size, (ascent_ + descent_) * size};
    }
    bool HasGlyph(char32_t cp) const override { return advances_.count(cp) != 0; }

private:
    float other_;
    std::unordered_map<char32_t, float> advances_;
    float ascent_;
    float descent_;
};

}  // namespace

// A plain sum without kerning or line breaking; a newline is measured like any other code point.
float Font::Measure(const std::string& utf8, float size) const {
    float w = 0;
    for (char32_t cp : CodePoints(utf8)) w += Advance(cp, size);
    return w;
}

std::shared_ptr<Font> Font::FromBytes(std::string name, std::span<const uint8_t> bytes, std::string* error) {
    // Copies the bytes, so the caller's buffer may go away once this returns.
    auto font = std::make_shared<FreeTypeFont>(std::move(name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!font->Open(error)) return nullptr;
    return font;
}

std::shared_ptr<Font> Font::FixedAdvance(std::string name, float otherAdvance, std::unordered_map<char32_t, float> advances,
                                         float ascent, float descent) {
    return std::make_shared<TableFont>(std::move(name), otherAdvance, std::move(advances), ascent, descent);
}

std::string Font::BuiltinFallbackPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

std::shared_ptr<Font> Font::BuiltinFallback() {
    static std::mutex mutex;
    static std::shared_ptr<Font> cached;
    std::lock_guard<std::mutex> lock(mutex);
    // Only a success is kept; after a failed read or open the pointer is still null, and the next
    // call tries again.
    if (cached) return cached;
    std::vector<uint8_t> bytes;
    if (!FileReader::ReadAll(BuiltinFallbackPath(), bytes)) return nullptr;
    cached = FromBytes("Arial.ttf", bytes);
    return cached;
}

}  // namespace engine
