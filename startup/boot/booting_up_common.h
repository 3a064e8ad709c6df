#pragma once
// Small start-up services the Lua boot pipeline calls one by one: the
// attribution token, the log viewer, code hot patches, the crash reporter,
// the account folder and analytics user id, the screen resolution, the main
// scripts and protocol descriptors, the stall-record upload and the start-up
// user interface root. The order of the calls belongs to Lua.
//
// A code patch file is a run of records (4-byte signed little-endian length,
// then that many bytes of patch image). It is applied only when a detached
// Ed25519 signature over the whole file (the file's name plus ".sig") checks
// against the build's patch public key, and every record lies within the
// file; otherwise nothing of it is applied.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/object.h"
#include "runtime/core/task.h"

namespace engine {
class GameObject;
}

class BootingUpCommon {
public:
    static int Width();
    static void Width(int w);
    static int Height();
    static void Height(int h);

    static void InitAdjust();
    static Framework::Tasks::Task<bool> Preload();
    static void ActiveLog(bool active);
    static void CoreHotFix();
    static void InitBugly();
    static std::string GetAccountPathName();
    static void InitAccount();
    static void InitUserId();
    static void FixedResolution();
    static void FixedResolutionInternal(int height);
    static Framework::Tasks::Task<bool> LoadLua();
    static void CloseMultithreadMode() {}
    static Framework::Tasks::Task<bool> LoadProto();
    static void InitAutomatic() {}
    static void UploadDetectMsg();
    static void SetMainUIRoot(engine::GameObject* root);
    static void CloseMainUIRoot();
    static engine::GameObject* MainUIRoot();

    static constexpr const char* DebugPatchName = "Assembly-Core.patch.bytes";
    // The records of a patch file, or false when the file is not well formed
    // (a negative length or a record past the end).
    static bool ReadPatchRecords(const std::vector<uint8_t>& file, std::vector<std::vector<uint8_t>>& records);
    // Whether sig is a valid Ed25519 signature of file under the patch key.
    static bool VerifyPatchSignature(const std::vector<uint8_t>& file, const std::vector<uint8_t>& sig);
    // The 32-byte patch public key; a build setting (TESSILY_PATCH_PUBLIC_KEY,
    // hexadecimal). Without one no patch is applied.
    static void SetPatchPublicKey(std::vector<uint8_t> key);
    // The same from a setting: 64 hexadecimal digits; false (and the key
    // left as it was) for anything else.
    static bool SetPatchPublicKeyHex(const std::string& hex);
    // Whether this is a debug build (tests may pretend either way).
    static bool DebugBuild();
    static void SetDebugBuildForTests(bool on);
    static void ResetForTests();
};
