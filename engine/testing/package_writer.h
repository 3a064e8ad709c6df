#pragma once
// Test support: the engine's content folder writer under the tests' name,
// and the MD5 that names a package file.

#include <string>

#include "engine/asset_package.h"
#include "engine/package_writer.h"
#include "engine/testing/bundle_writer.h"

namespace engine::testing {

using PackageWriter = engine::PackageWriter;

inline std::string Md5Of(const std::string& bytes) { return AssetPackage::Md5Hex(bytes); }

}  // namespace engine::testing
