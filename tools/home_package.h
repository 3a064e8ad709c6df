#pragma once
// The home's content package: the files of a content folder's "Assets" as
// one bundle, for the programs that start the home over a content folder.

#include <filesystem>
#include <string>

namespace home_run {

// Every file under the content folder's "Assets" becomes a text asset of one
// bundle, named by its path inside the folder, written to `folder`; false,
// with the file and the fault, for content that does not check.
bool WritePackage(const std::filesystem::path& assets, const std::filesystem::path& folder, std::string& error);

}  // namespace home_run
