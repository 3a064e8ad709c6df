#pragma once
// The most bytes each kind of update document may have. These documents are
// kept in memory, so a fetch stops and fails past its limit instead of
// taking whatever a server sends. Settings with these defaults; content
// files are bounded by the size their manifest names instead.

#include <cstdint>

struct DownloadLimits {
    int64_t updateInfoMaxBytes = 1LL << 20;
    int64_t versionListMaxBytes = 4LL << 20;
    int64_t manifestMaxBytes = 8LL << 20;

    // The process's settings (tests lower them and put the defaults back).
    static DownloadLimits& Settings() {
        static DownloadLimits limits;
        return limits;
    }
};
