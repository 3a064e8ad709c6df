#pragma once
// The home's content package: the files of a content folder's "Assets" as
// one bundle, for the programs that start the home over a content folder.

#include <filesystem>
#include <string>

namespace home_run {

// The folder of the fly path curves under the content folder: the flights
// load a curve by key, its file name, so each is listed under that key.
inline constexpr const char* kFlyPathFolder = "Assets/Home/FlyPaths/";

// Every file under the content folder's "Assets" becomes a text asset of one
// bundle, named by its path inside the folder (the fly path curves also by
// their keys), written to `folder`; false,
// with the file and the fault, for content that does not check.
bool WritePackage(const std::filesystem::path& assets, const std::filesystem::path& folder, std::string& error);

}  // namespace home_run
