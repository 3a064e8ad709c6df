/*
 * Decides which folder of built files a story run reads, and makes one for the run when sources
 * have changed. ResolveStoryContent takes the build's rule list and sums, hashes the sources in
 * the given folder through Rebased paths, and hands back the build's folder when the sums agree.
 * Otherwise OwnFolder supplies a folder, the build's files are copied in, and RunCommand repeats
 * the stale rules with their paths pointed at the new folders. That folder lives as long as a
 * shared pointer to it, so a failure part-way through also removes it.
 */
#include "tools/shared/story_content.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include "engine/log_console.h"

extern char** environ;

namespace fs = std::filesystem;

namespace tools {

namespace {

constexpr const char* kRules = "sources.list";
constexpr const char* kSums = "sources.md5";
// Only quoted in error messages; nothing here runs it.
constexpr const char* kBuildTarget = "scripts/build release story_assets";

struct Rule {
    std::vector<std::string> outputs;  // under the built folder
    std::vector<std::string> sources;  // as the build named them
    // One word per entry, the program first; it becomes the argument list as it stands, with no
    // shell between.
    std::vector<std::string> command;
};

// Reads blocks such as "rule", "out a.bytes", "src /s/a.json", "arg /bin/cp". An empty text gives
// an empty list, while a line that fits no form makes the whole list unreadable.
std::optional<std::vector<Rule>> ReadRules(const std::string& text) {
    std::vector<Rule> rules;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line == "rule") {
            rules.emplace_back();
            continue;
        }
        // Only the first space splits, so "src /a b/c" keeps the path "/a b/c". A blank line, or
        // an entry before the first "rule", is refused.
        const size_t space = line.find(' ');
        if (rules.empty() || space == std::string::npos) return std::nullopt;
        const std::string kind = line.substr(0, space), value = line.substr(space + 1);
        if (kind == "out") rules.back().outputs.push_back(value);
        else if (kind == "src") rules.back().sources.push_back(value);
        else if (kind == "arg") rules.back().command.push_back(value);
        else return std::nullopt;
    }
    return rules;
}

// `path` with the folder `from` at its head given as `to`; nothing when it is not under `from`.
std::optional<std::string> Rebased(const std::string& path, const std::string& from, const std::string& to) {
    if (path == from) return to;
    // The slash test keeps sibling folders apart: with `from` "/a/story", "/a/story/x" becomes
    // `to` + "/x", but "/a/story2/x" gives nothing.
    if (path.size() > from.size() && path.compare(0, from.size(), from) == 0 && path[from.size()] == '/')
        return to + path.substr(from.size());
    return std::nullopt;
}

std::string Quoted(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        if (!out.empty()) out += ' ';
        out += w.find_first_of(" \t'\"\\$") == std::string::npos ? w : "'" + w + "'";
    }
    return out;
}

// Runs the command, its output into `log`; its exit status, or -1 when it did not run or end.
int RunCommand(const std::vector<std::string>& command, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of descriptor 1, so that errors land in the log together with normal
    // output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    // The pointers borrow from `command`, which has to outlive the spawn.
    for (const std::string& w : command) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first word has to be a path to the program. The
    // caller makes sure there is a first word.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait before the child ends; only that case is tried again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder of this run's own (the one given, or a fresh one in the temporary
// folder), removed with its last holder.
std::shared_ptr<const std::string> OwnFolder(const std::string& given, std::string& error) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "tessily-story-XXXXXX").string();
    if (!given.empty()) {
        tmpl = given;
        // create_directories also returns false when the folder already exists, so `ec` decides
        // whether it failed.
        if (!fs::create_directories(given, ec) && ec) {
            error = "cannot make the folder " + given + " for the story's built files: " + ec.message();
            return nullptr;
        }
    } else if (::mkdtemp(tmpl.data()) == nullptr) {
        error = "cannot make a folder for the story's built files in " + fs::temp_directory_path(ec).string();
        return nullptr;
    }
    // The deleter empties the disk first and frees the path last, because it still needs the name.
    // A failed removal is ignored.
    return std::shared_ptr<const std::string>(new std::string(tmpl), [](const std::string* path) {
        std::error_code ignored;
        fs::remove_all(*path, ignored);
        delete path;
    });
}

}  // namespace

std::optional<StoryContent> ResolveStoryContent(const std::string& source, const std::string& sampleSource,
                                                const std::string& sampleBuilt, std::string& error,
                                                const std::string& ownFolder) {
    std::error_code ec;
    // The comma runs the removal and then tests `ec`; a folder that does not exist is no error. It
    // comes before the other checks, so leftovers go even when the build's files turn out to
    // serve.
    if (!ownFolder.empty() && (fs::remove_all(ownFolder, ec), ec)) {
        error = "cannot remove the story's built files " + ownFolder + " an earlier run left: " + ec.message();
        return std::nullopt;
    }
    if (!fs::is_directory(source, ec)) {
        error = "no content folder " + source;
        return std::nullopt;
    }
    // Source and built are then the same folder, and no sums are compared.
    if (fs::exists(fs::path(source) / kRules, ec)) return StoryContent{source, source, {}, nullptr};
    const fs::path rulesPath = fs::path(sampleBuilt) / kRules, sumsPath = fs::path(sampleBuilt) / kSums;
    std::string rulesText, sumsText;
    if (!engine::FileReader::ReadAll(rulesPath.string(), rulesText) || !engine::FileReader::ReadAll(sumsPath.string(), sumsText)) {
        error = "no built content for " + source + " (" + (rulesText.empty() ? rulesPath : sumsPath).string() +
                " is missing): build it with " + kBuildTarget;
        return std::nullopt;
    }
    const std::optional<std::vector<Rule>> rules = ReadRules(rulesText);
    if (!rules) {
        error = "the build's " + rulesPath.string() + " does not read: build it again with " + kBuildTarget;
        return std::nullopt;
    }
    std::map<std::string, std::string> built;  // source as built -> its sum then
    {
        // Each line is a sum, a space and a path: "ab12 /s/x.json" gives built["/s/x.json"] =
        // "ab12".
        std::istringstream lines(sumsText);
        for (std::string line; std::getline(lines, line);)
            if (const size_t space = line.find(' '); space != std::string::npos)
                built[line.substr(space + 1)] = line.substr(0, space);
    }
    // Rebased compares plain text, so both sides need the same normal form: "/r/./story" has to
    // read "/r/story" to match.
    const std::string root = fs::path(sampleSource).lexically_normal().string();
    const std::string folder = fs::absolute(source, ec).lexically_normal().string();
    // Each source read from the folder given: those under the sample's folder at
    // their place in it, the others (the build's scripts) where they are.
    std::map<std::string, std::string> sums;
    // Remembers each sum, so a source shared by several rules is read once. An empty string stands
    // for a file that could not be read.
    auto sumOf = [&](const std::string& path) -> const std::string& {
        auto it = sums.find(path);
        if (it != sums.end()) return it->second;
        std::string bytes;
        return sums[path] = engine::FileReader::ReadAll(path, bytes) ? engine::AssetPackage::Md5Hex(bytes) : std::string();
    };
    // These point into `rules`, which must stay unchanged until the commands have run.
    std::vector<const Rule*> stale;
    std::vector<std::string> differ;
    std::set<std::string> staleOutputs;
    for (const Rule& rule : *rules) {
        bool changed = false;
        for (const std::string& src : rule.sources) {
            const std::string here = Rebased(fs::path(src).lexically_normal().string(), root, folder).value_or(src);
            const auto sum = built.find(src);
            // Looked up by the path as the build wrote it, not by `here`, since the sums are keyed
            // that way.
            if (sum == built.end()) {
                error = "the build's " + sumsPath.string() + " has no sum of " + src + ": build it again with " + kBuildTarget;
                return std::nullopt;
            }
            const std::string& now = sumOf(here);
            if (now.empty()) {
                error = "the source " + here + " of the story's built " + rule.outputs.front() + " is missing";
                return std::nullopt;
            }
            if (now != sum->second) {
                // No early exit: the remaining sources still have to be checked for absence and
                // listed in `differ`.
                changed = true;
                if (std::find(differ.begin(), differ.end(), here) == differ.end()) differ.push_back(here);
            }
        }
        for (const std::string& out : rule.outputs)
            if (!fs::exists(fs::path(sampleBuilt) / out, ec)) {
                error = "the built file " + (fs::path(sampleBuilt) / out).string() + " is missing: build it with " + kBuildTarget;
                return std::nullopt;
            }
        if (changed) {
            stale.push_back(&rule);
            staleOutputs.insert(rule.outputs.begin(), rule.outputs.end());
        }
    }
    if (stale.empty()) return StoryContent{source, sampleBuilt, {}, nullptr};

    // The build's files copied, then the rules of the sources that differ run over the folder's.
    std::shared_ptr<const std::string> own = OwnFolder(ownFolder, error);
    if (!own) return std::nullopt;
    const std::string builtRoot = fs::path(sampleBuilt).lexically_normal().string();
    // Every file the build made, the rules' own outputs and what their tools wrote beside them
    // (a section pack's templates), but the build system's files.
    for (fs::recursive_directory_iterator it(sampleBuilt, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(sampleBuilt);
        if (it->is_directory(ec)) {
            // Compares the whole relative path, so only the folder at the top is skipped.
            if (rel == "CMakeFiles") it.disable_recursion_pending();
            continue;
        }
        // Outputs of stale rules are left out, so an old version cannot pass for the result of the
        // new run.
        if (!it->is_regular_file(ec) || rel.extension() == ".cmake" || staleOutputs.count(rel.string())) continue;
        const fs::path to = fs::path(*own) / rel;
        fs::create_directories(to.parent_path(), ec);
        if (!fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy the built " + rel.string() + " into " + *own + ": " + ec.message();
            return std::nullopt;
        }
    }
    // A failed listing ends the loop just as its natural end does; only `ec` tells a partial copy
    // from a whole one.
    if (ec) {
        error = "cannot list the built files of " + sampleBuilt + ": " + ec.message();
        return std::nullopt;
    }
    const std::string log = *own + "/.rule.log";
    for (const Rule* rule : stale) {
        std::vector<std::string> command;
        // With the build in "/b" and the sample in "/r/story", "/b/x.bytes" moves to this run's
        // folder and "/r/story/x.json" to the given source folder. Other words keep their
        // spelling. The match is at the head of a word, so a rule has to give each such path as a
        // word of its own.
        for (const std::string& word : rule->command) {
            const std::string w = fs::path(word).lexically_normal().string();
            if (auto in = Rebased(w, builtRoot, *own)) command.push_back(*in);
            else if (auto from = Rebased(w, root, folder)) command.push_back(*from);
            else command.push_back(word);
        }
        // The copy made only the parents of files it copied, so a stale output's folder may not
        // exist yet.
        for (const std::string& out : rule->outputs) fs::create_directories((fs::path(*own) / out).parent_path(), ec);
        if (command.empty() || RunCommand(command, log) != 0) {
            std::string said;
            engine::FileReader::ReadAll(log, said);
            // The log is truncated for each command, so `said` holds this one's output alone.
            // Trailing newlines are cut; if there is nothing else, npos + 1 wraps to 0 and the
            // text is empty.
            error = "the story's built " + rule->outputs.front() + " cannot be made from " + folder + ": " + Quoted(command) +
                    " failed" + (said.empty() ? std::string() : ": " + said.substr(0, said.find_last_not_of('\n') + 1));
            return std::nullopt;
        }
    }
    fs::remove(log, ec);
    std::string named;
    for (const std::string& d : differ) named += (named.empty() ? "" : ", ") + d;
    engine::LogConsole::Write(engine::LogType::Log, "the story's built files of " + named + " were made for this run in " + *own);
    return StoryContent{source, *own, differ, own};
}

}  // namespace tools
