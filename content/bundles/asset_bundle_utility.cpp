#include "content/bundles/asset_bundle_utility.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "content/runtime/md5_utility.h"
#include "engine/application.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {
std::mutex g_hookMutex;
std::function<int()> g_resVer, g_nextResVer;
std::function<bool()> g_downloading;

struct Paths {
    std::string local, streaming, root, hotPatch;
};
Paths& Folders() {
    static Paths paths;
    static std::once_flag once;
    std::call_once(once, [] {
        paths.local = engine::Application::persistentDataPath() + "/" + AssetBundleUtility::AssetPath;
        paths.streaming = engine::Application::streamingAssetsPath() + "/" + AssetBundleUtility::AssetPath;
        paths.root = engine::Application::dataPath();
        paths.hotPatch = engine::Application::persistentDataPath() + "/HotPatch";
    });
    return paths;
}

std::vector<uint8_t> Des(std::span<const uint8_t> in, const std::string& key, bool encrypt) {
    if (key.size() != 8) throw std::invalid_argument("DES key text must be 8 characters");
    // DES lives in OpenSSL's legacy provider; the default one stays for the rest.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    static OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(nullptr, "default");
    if (!legacy || !deflt) throw std::runtime_error("DES: OpenSSL legacy provider unavailable");
    std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr),
                                                                     EVP_CIPHER_free);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!cipher || !ctx) throw std::runtime_error("DES: cipher unavailable");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex2(ctx.get(), cipher.get(), k, k, encrypt ? 1 : 0, nullptr) != 1)
        throw std::runtime_error("DES: init failed");
    std::vector<uint8_t> out(in.size() + 16);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, in.data(), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1)
        throw std::runtime_error(encrypt ? "DES: encryption failed" : "DES: bad data or key");
    out.resize(static_cast<size_t>(n1 + n2));
    return out;
}

std::string VersionName(int v) { return "Version" + std::to_string(v) + ".txt"; }
}  // namespace

std::string& AssetBundleUtility::LocalAssetBundlePath() { return Folders().local; }
std::string& AssetBundleUtility::StreamingAssetBundlePath() { return Folders().streaming; }
std::string& AssetBundleUtility::AssetsRoot() { return Folders().root; }
std::string& AssetBundleUtility::HotPatchFilePath() { return Folders().hotPatch; }

void AssetBundleUtility::ResetPaths() {
    Paths& p = Folders();
    p.local = engine::Application::persistentDataPath() + "/" + AssetPath;
    p.streaming = engine::Application::streamingAssetsPath() + "/" + AssetPath;
    p.root = engine::Application::dataPath();
    p.hotPatch = engine::Application::persistentDataPath() + "/HotPatch";
}

void AssetBundleUtility::SetResourceVersions(std::function<int()> current, std::function<int()> next) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_resVer = std::move(current);
    g_nextResVer = std::move(next);
}

std::string AssetBundleUtility::VersionFileName() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return VersionName(g_resVer ? g_resVer() : 0);
}

std::string AssetBundleUtility::NextVersionFileName() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return VersionName(g_nextResVer ? g_nextResVer() : 0);
}

void AssetBundleUtility::SetDownloadingResourceQuery(std::function<bool()> query) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_downloading = std::move(query);
}

bool AssetBundleUtility::HasResourceVersions() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_resVer && g_nextResVer;
}

bool AssetBundleUtility::HasDownloadingResourceQuery() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return static_cast<bool>(g_downloading);
}

bool AssetBundleUtility::IsDownloadingResource() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_downloading && g_downloading();
}

std::optional<std::string> AssetBundleUtility::GetMD5HashFromFile(const std::string& filePath) {
    try {
        auto md5 = Md5Utility::GetMd5FromFile(filePath);
        if (!md5) throw std::runtime_error("Could not find file '" + filePath + "'");
        return md5;
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("UpdateLogic - GetMD5HashFromFile: ") + e.what());
        return std::nullopt;
    }
}

std::string AssetBundleUtility::GetMD5HashFromFileStream(engine::Stream& stream) {
    try {
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 unavailable");
        std::vector<uint8_t> buffer(64 * 1024);
        int32_t n = 0;
        while ((n = stream.Read(buffer, 0, static_cast<int32_t>(buffer.size()))) > 0)
            EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<size_t>(n));
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        EVP_DigestFinal_ex(ctx.get(), digest, &len);
        return Md5Utility::GetMd5FromHash({digest, len});
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
    }
}

bool AssetBundleUtility::CheckMd5(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::string stem = std::filesystem::path(path).stem().string();
    if (stem.empty()) return false;
    auto md5 = GetMD5HashFromFile(path);
    return md5 && *md5 == stem;
}

std::vector<uint8_t> AssetBundleUtility::Encrypt(std::span<const uint8_t> bytes, const std::string& key) {
    return Des(bytes, key, true);
}

std::vector<uint8_t> AssetBundleUtility::Decrypt(std::span<const uint8_t> bytes, const std::string& key) {
    return Des(bytes, key, false);
}

std::optional<std::string> AssetBundleUtility::GetPlatformName() {
    switch (engine::Application::platform()) {
        case engine::RuntimePlatform::OSXPlayer: return "OSX";
        case engine::RuntimePlatform::WindowsPlayer: return "Windows";
        case engine::RuntimePlatform::IPhonePlayer: return "iOS";
        case engine::RuntimePlatform::Android: return "Android";
        case engine::RuntimePlatform::WebGLPlayer: return "WebGL";
        default: return std::nullopt;
    }
}

std::string AssetBundleUtility::GetNameRemoveMD5(const std::string& name) {
    size_t underscore = name.rfind('_');
    if (underscore == std::string::npos) throw std::invalid_argument("GetNameRemoveMD5: no hash part in " + name);
    return name.substr(0, underscore);
}

}  // namespace AssetBundleMgr
