// Stored encrypted files as the file manager reads them: any bytes decipher
// or are refused as not whole blocks, enciphering what came out gives the
// same bytes back, and a text read accepts only UTF-8.
// Seeds reach: CipherTextAccepted

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"
#include "engine/testing/process_scratch_folder.h"
#include "services/files/file_manager.h"
#include "services/files/qm_aes.h"

namespace {
volatile size_t g_accepted;
std::string g_path;

// Reached only by bytes that deciphered to UTF-8 text through the file manager.
[[gnu::noinline]] void CipherTextAccepted(const std::string& text) { g_accepted = text.size(); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    engine::Application::SetDataRoot(engine::testing::ProcessScratchFolder("tessily-cipher-fuzz-"));
    FileCipherKey::Set("fuzzKey-16-bytes");
    g_path = engine::Application::persistentDataPath() + "/save";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    QMAes& aes = FileUtil::qmAes();
    QMAes::Bytes plain;
    try {
        plain = aes.decryptToBytes(bytes);
    } catch (const CipherError&) {
        if (size % QMAes::BlockSize == 0) std::abort();  // whole blocks always decipher
        return 0;
    }
    // The padding strip and the zero padding undo each other.
    if (aes.encrypt(std::span<const uint8_t>(plain)) != QMAes::Bytes(bytes.begin(), bytes.end())) std::abort();

    if (!engine::AtomicFileWriter::WriteFile(g_path + ".enc",
                                             std::string_view(reinterpret_cast<const char*>(data), size)))
        std::abort();
    if (FileManager::ReadBytes(g_path, true).value_or(QMAes::Bytes{}) != plain) std::abort();
    try {
        std::string text = FileManager::ReadText(g_path, true);
        if (text != std::string(plain.begin(), plain.end())) std::abort();
        if (!text.empty()) CipherTextAccepted(text);
    } catch (const CipherError&) {
        // not UTF-8: refused
    }
    return 0;
}
