#pragma once
// The one place through which the core and the Lua scripts read and write
// local files: plain files, encrypted files ("<name>.enc", the file cipher of
// qm_aes.h), files written safely through a "<name>.bak" copy, and reads of
// the packaged streaming assets (inside the app package on Android, read
// through the activity bridge).
//
// Path rules:
//  - WriteText with an encoding and both WriteBytes forms put a path that
//    does not contain "com." under the local streaming-assets folder (a
//    rooted path stays itself); every other operation takes paths as given.
//  - Plain reads (ReadText, ReadBytes) of a path under the engine's
//    streaming-assets folder, with "/" or "\" separators, are served from
//    the packaged assets; other paths from the file system.
//  - Every path must lie in the engine's persistent, cache or streaming-assets
//    folder, with no ".." part, NUL or colon (the rule of module names); a
//    path that leaves them is refused like a failure of the operation.
// Every replacement of a file is atomic: the old file stays whole until the
// new one is complete (a crash leaves one or the other).
// Boolean operations answer false on failure and reading operations nothing
// or the empty text, as listed; the errors of ReadText, MoveFile, CreateFile,
// DeleteFile, CreateDirectory, DeleteAllFileInDirectory, GetFilesInDir and
// the cipher wrappers reach the caller. File contents are never logged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/task.h"
#include "services/files/qm_aes.h"

class FileManager {
public:
    using Bytes = std::vector<uint8_t>;

    // The persistent data folder joined with "data" (the parent of the
    // account folders) and with "log"; both may be replaced.
    static std::string dataDir();
    static void dataDir(std::string dir);
    static std::string logDir();
    static void logDir(std::string dir);
    // The engine's streaming-assets folder + "/", with "/" separators.
    static std::string OriginalStreamingAssetsPath();
    static QMAes& qmAes();
    // Recomputes the folders from the engine (tests move them).
    static void ResetForTests();

    static std::string TransformName(const std::string& filename, bool encrypt);
    static std::string TransformBakName(const std::string& filename);
    static std::string TransformOldName(const std::string& filename);
    static std::string Combine(const std::string& path1, const std::string& path2);
    // Whether a path lies in the folders this manager may touch.
    static bool IsPathAllowed(const std::string& path);

    // With encrypt, either form counts.
    static bool IsFileExist(const std::string& path, bool encrypt);
    static void CreateFile(const std::string& path, bool encrypt);
    static void MoveFile(const std::string& oldName, const std::string& newName);
    static void DeleteFile(const std::string& path, bool encryptedFile);
    static void CreateDirectory(const std::string& dir);
    static void DeleteDirectory(const std::string& dir);
    // Deletes every file of the tree (read-only ones too); the folders go
    // only with isDeleteDir.
    static void DeleteAllFileInDirectory(const std::string& dir, bool isDeleteDir);
    // Files directly inside dir, full paths.
    static std::vector<std::string> GetFilesInDir(const std::string& dir);

    static bool WriteText(const std::string& path, const std::string& content, bool encrypt);
    static bool WriteText(const std::string& path, const std::string& content, TextEncoding encode);
    // Replaces the file with len bytes from offset, flushed to the device.
    static bool WriteBytes(const std::string& path, const Bytes& bytes, size_t offset, size_t len);
    static bool WriteBytes(const std::string& path, const Bytes& bytes, bool encrypt);
    static std::string ReadText(const std::string& path, bool decrypt);
    static std::optional<Bytes> ReadBytes(const std::string& path, bool decrypt);
    // A path relative to the local or the packaged streaming-assets folder.
    static bool IsFileExistOfShortPath(const std::string& relPath);
    // Replaces filename whole through a temporary file; the folder must exist.
    static bool TryWriteBytes(const std::string& filename, const Bytes& content);
    // filename, else its ".bak" copy when filename is missing, unreadable or empty.
    static std::optional<Bytes> TryReadBytes(const std::string& filename);

    // The file work runs on the thread pool; an awaiting step resumes where it started.
    static Framework::Tasks::Task<bool> WriteBytesAsync(const std::string& filePath, const Bytes& content);
    static Framework::Tasks::Task<bool> WriteTextAsync(const std::string& filename, const std::string& content,
                                                       bool encrypted);
    static Framework::Tasks::Task<std::optional<Bytes>> ReadBytesAsync(const std::string& filename, bool decrypted);
    static Framework::Tasks::Task<std::optional<std::string>> ReadTextAsync(const std::string& filename,
                                                                            bool decrypted);

    // Nothing for the empty text.
    static std::optional<Bytes> EncryptString(const std::string& content);
    // Always an array (empty for the empty text).
    static Bytes EncryptBuffer(const std::string& content);
    // The empty text for no data; nothing when nothing remains.
    static std::optional<std::string> DecryptToString(const std::optional<Bytes>& data);
    // Nothing for no or empty data.
    static std::optional<std::string> DecryptBuffer(const std::optional<Bytes>& buffer);
    static std::optional<Bytes> EncryptToBytes(const std::optional<Bytes>& data);
    static std::optional<Bytes> DecryptToBytes(const std::optional<Bytes>& data);
};
