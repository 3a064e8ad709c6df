/*
 * Computes MD5 digests through OpenSSL's EVP interface and returns them as hexadecimal text. Bytes
 * and text go in with one update, files chunk by chunk; either way NewCtx starts the context and
 * Finish reads it out. Each context serves one digest and is freed by its owner on every path,
 * throws included. A failing OpenSSL call becomes a std::runtime_error.
 */
#include "runtime/platform/md5.h"

#include <cctype>

#include <openssl/evp.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/file_reader.h"

namespace Core {

namespace {
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Ctx = std::unique_ptr<EVP_MD_CTX, CtxFree>;

Ctx NewCtx() {
    Ctx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 init failed");
    return ctx;
}

std::string Finish(EVP_MD_CTX* ctx) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx, md, &len) != 1) throw std::runtime_error("MD5 final failed");
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(len * 2);
    for (unsigned i = 0; i < len; ++i) {
        // High half first, so the byte 0xD4 becomes "D4".
        out.push_back(kHex[md[i] >> 4]);
        out.push_back(kHex[md[i] & 0xF]);
    }
    return out;
}
}  // namespace

std::string MD5::FromBytes(std::span<const std::byte> bytes) {
    Ctx ctx = NewCtx();
    if (EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()) != 1) throw std::runtime_error("MD5 update failed");
    return Finish(ctx.get());
}

std::string MD5::FromString(std::string_view text) {
    return FromBytes(std::as_bytes(std::span<const char>(text.data(), text.size())));
}

std::optional<std::string> MD5::FromFile(const std::string& path) {
    std::error_code ec;
    // A directory also gives nullopt; the error_code overload keeps a failed check from throwing.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    Ctx ctx = NewCtx();
    engine::FileReader::Result read = engine::FileReader::ReadChunks(path, [&](const uint8_t* data, size_t size) {
        if (EVP_DigestUpdate(ctx.get(), data, size) != 1) throw std::runtime_error("MD5 update failed");
    });
    // The file can vanish after the check above, so missing is tested again before other read
    // failures throw.
    if (read.missing) return std::nullopt;
    if (!read) throw std::runtime_error("MD5: cannot read " + path + ": " + read.reason);
    return Finish(ctx.get());
}

}  // namespace Core

namespace Core {

std::string MD5::AsciiShortName(std::string_view text) {
    std::string ascii;
    for (unsigned char c : text) {
        if (c < 0x80) ascii += static_cast<char>(c);
        else if (c >= 0xF0) ascii += "??";
        else if (c >= 0xC0) ascii += '?';
    }
    std::string hex = FromString(ascii).substr(0, 30);
    for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return hex;
}

}  // namespace Core
