#include "runtime/platform/file_tools.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"

extern char** environ;

namespace fs = std::filesystem;

namespace Core {

namespace {
std::mutex g_openMutex;
std::string g_opener = "xdg-open";
std::vector<std::thread> g_openThreads;

void RunOpener(const std::string& program, const std::string& path) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::LogConsole::Write(engine::LogType::Error, "FileTools: cannot start " + program);
        return;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void OpenPath(const std::string& path) {
    // Absolute, so the argument can never read as an option of the opener.
    std::string abs = fs::absolute(fs::path(path)).lexically_normal().string();
    std::lock_guard lock(g_openMutex);
    std::string program = g_opener;
    g_openThreads.emplace_back([program, abs] { RunOpener(program, abs); });
}

std::string ReadAllText(const std::string& path) {
    std::string s;
    engine::FileReader::Result read = engine::FileReader::ReadAll(path, s);
    if (!read) {
        throw fs::filesystem_error("cannot read: " + read.reason, fs::path(path),
                                   std::make_error_code(std::errc::io_error));
    }
    if (s.size() >= 3 && static_cast<unsigned char>(s[0]) == 0xEF && static_cast<unsigned char>(s[1]) == 0xBB &&
        static_cast<unsigned char>(s[2]) == 0xBF)
        s.erase(0, 3);
    return s;
}

void WriteAllText(const std::string& path, const std::string& text, bool withBom) {
    engine::AtomicFileWriter out(path);
    if (!(withBom ? out.Write("\xEF\xBB\xBF", 3) : true) || !out.Write(text) || !out.Commit())
        throw fs::filesystem_error("cannot write: " + out.error(), fs::path(path),
                                   std::make_error_code(std::errc::io_error));
}

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    size_t pos = 0;
    while ((pos = s.find(from, pos)) != std::string::npos) {
        s.replace(pos, from.size(), to);
        pos += to.size();
    }
    return s;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

void FileTools::CheckAndCreateDirectoryByFile(const std::string& filePath) {
    fs::path dir = fs::path(filePath).parent_path();
    if (!dir.empty() && !fs::exists(dir)) fs::create_directories(dir);
}

void FileTools::CheckAndCreateDirectory(const std::string& folder) {
    if (!folder.empty() && !fs::exists(folder)) fs::create_directories(folder);
}

std::string FileTools::GetDirectoryName(const std::string& path) {
    size_t pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

void FileTools::SetOpenerProgram(std::string program) {
    std::lock_guard lock(g_openMutex);
    g_opener = std::move(program);
}

std::string FileTools::GetOpenerProgram() {
    std::lock_guard lock(g_openMutex);
    return g_opener;
}

void FileTools::WaitForOpens() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(g_openMutex);
        threads.swap(g_openThreads);
    }
    for (auto& t : threads) t.join();
}

void FileTools::OpenDirectory(const std::string& folder) {
    if (folder.empty()) return;
    CheckAndCreateDirectory(folder);
    OpenPath(folder);
}

void FileTools::OpenDirectoryByFile(const std::string& filePath) {
    if (filePath.empty()) return;
    std::string dir = fs::path(filePath).parent_path().string();
    OpenDirectory(dir.empty() ? std::string(".") : dir);
}

void FileTools::OpenFile(const std::string& filePath) {
    if (filePath.empty()) return;
    CheckAndCreateDirectoryByFile(filePath);
    OpenPath(filePath);
}

bool FileTools::MatchPattern(const std::string& name, const std::string& pattern) {
    // Iterative wildcard match with backtracking to the last '*'.
    size_t n = 0, p = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> FileTools::GetFiles(const std::string& folder, const std::string& patterns,
                                             SearchOption option) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find('|', start);
        if (end == std::string::npos) end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        start = end + 1;
        if (pattern.empty()) continue;
        std::vector<std::string> found;
        auto consider = [&](const fs::directory_entry& e) {
            if (e.is_regular_file() && MatchPattern(e.path().filename().string(), pattern))
                found.push_back(e.path().string());
        };
        if (option == SearchOption::AllDirectories) {
            for (const auto& e : fs::recursive_directory_iterator(folder)) consider(e);
        } else {
            for (const auto& e : fs::directory_iterator(folder)) consider(e);
        }
        std::sort(found.begin(), found.end());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

std::string FileTools::GetNextNewFilePath(const std::string& filePath, bool forceNext, bool checkExistence) {
    if (checkExistence && !fs::exists(filePath)) return filePath;
    fs::path p(filePath);
    std::string ext = p.has_filename() ? p.extension().string() : std::string();
    // Only the trailing extension is taken off, so folder names are kept.
    std::string stem = ext.empty() ? filePath : filePath.substr(0, filePath.size() - ext.size());
    for (int n = 0;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + ext;
        if (checkExistence && !fs::exists(candidate)) return candidate;
        if (forceNext || !checkExistence) return candidate;  // nothing else could end the search
    }
}

void FileTools::PathEndLineConvert(const std::string& folder, bool toUnix, bool withBom) {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    PathEndLineConvert(files, toUnix, withBom);
}

void FileTools::PathEndLineConvert(const std::vector<std::string>& filePaths, bool toUnix, bool withBom) {
    for (const auto& f : filePaths) FilePathEndLineConvert(f, withBom, toUnix);
}

void FileTools::FilePathEndLineConvert(const std::string& filePath, bool withBom, bool toUnix) {
    std::string text = ReadAllText(filePath);
    if (toUnix) {
        text = ReplaceAll(text, "\r\n", "\n");
    } else if (text.find('\r') == std::string::npos) {
        text = ReplaceAll(text, "\n", "\r\n");
    }
    WriteAllText(filePath, text, withBom);
}

void FileTools::CopyDirectory(const std::string& source, const std::string& destination, bool recursive,
                              const std::string& excludedSuffix, const CopyFilter& filter, bool overwrite) {
    if (filter && filter(source)) return;
    if (!fs::is_directory(source)) return;
    std::vector<fs::path> subfolders, files;
    for (const auto& e : fs::directory_iterator(source)) {
        if (e.is_directory()) subfolders.push_back(e.path());
        else if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(subfolders.begin(), subfolders.end());
    std::sort(files.begin(), files.end());
    fs::create_directories(destination);
    for (const auto& f : files) {
        std::string name = f.filename().string();
        if (!excludedSuffix.empty() && EndsWith(name, excludedSuffix)) continue;
        std::string target = (fs::path(destination) / name).string();
        if (filter && filter(target)) continue;
        if (fs::exists(target) && !overwrite) continue;
        std::string error;
        if (!engine::AtomicFileWriter::CopyFile(f.string(), target, &error))
            throw fs::filesystem_error("cannot copy: " + error, f, fs::path(target),
                                       std::make_error_code(std::errc::io_error));
    }
    if (recursive) {
        for (const auto& d : subfolders)
            CopyDirectory(d.string(), (fs::path(destination) / d.filename()).string(), true, excludedSuffix, filter,
                          overwrite);
    }
}

}  // namespace Core
