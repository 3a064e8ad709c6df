#pragma once
// Folder roots of the packaged and unpacked content, and the constants of the
// packaged-content archive handed to the Android unpack job.

#include <string>

class PathDef {
public:
    // Fills the roots from the engine's streaming-assets and persistent folders.
    static void Init();
    static void UnInit() {}

    static const std::string& APP_STREAMING_ASSET_PATH();
    static const std::string& STREAMING_ASSETS_PATH();
    static const std::string& UNPACK_DATA_PATH();
    static const std::string& UPDATE_DATA_PATH();
    static const std::string& CACHE_PATH();
    static const std::string& TEMP_AB_PATH();

    static constexpr const char* zipFile = "base.package";
    static constexpr const char* prefix = "$res$";
    static constexpr const char* xorPrefix = "$bin$";
    // The archive's unzip key and key byte are shared with the plug-in and the
    // tool that builds the archive, so they are build settings, not source.
    static std::string unZipKey();
    static unsigned char key();
};

struct ResPathDef {
    static constexpr const char* NPCBalloonIcon = "Art/System/General_UI/Group/Balloon/UIMaps";
};
