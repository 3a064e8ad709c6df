#pragma once
// Background file writes, worked off one at a time on the thread pool.

#include <string>

class IOTool {
public:
    // Queues a UTF-8 text write and returns at once. The task creates the
    // folders of both paths; unless appending it deletes an old temporary
    // file; it writes (or appends) `content` to tempPath, then deletes `path`
    // and copies (append) or moves (no append) tempPath to path. A failure is
    // logged as an error.
    static void WriteFile(const std::string& path, const std::string& tempPath, const std::string& content,
                          bool append);
    // Blocks until every queued write has finished (shutdown, tests).
    static void WaitIdle();
};
