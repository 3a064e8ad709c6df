/*
 * Keeps the set of switched-on groups and one stack of open sampler names per thread. Init fills
 * the set from the group file; Begin consults it before pushing, and End pops without looking at
 * groups. The two parts have separate mutexes, and the group lock is shared so that many threads
 * can check at once.
 */
#include "runtime/core/profiler.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "engine/application.h"
#include "engine/file_reader.h"

namespace {

struct ProfilerState {
    std::shared_mutex groupsMutex;
    std::unordered_set<std::string> groups;
    std::mutex stacksMutex;
    std::map<std::thread::id, std::vector<std::string>> stacks;
};

ProfilerState& profilerState() {
    static ProfilerState s;
    return s;
}

// The calling thread's stack; only that thread touches it after creation.
std::vector<std::string>& OwnStack() {
    ProfilerState& s = profilerState();
    // The lock covers only the lookup. The reference outlives it because std::map never moves its
    // nodes when other threads add theirs.
    std::lock_guard lock(s.stacksMutex);
    auto [it, fresh] = s.stacks.try_emplace(std::this_thread::get_id());
    if (fresh) it->second.reserve(4);
    return it->second;
}

}  // namespace

std::string Profiler::DataPath() { return engine::Application::persistentDataPath(); }

void Profiler::Init() {
    std::string text;
    if (!engine::FileReader::ReadAll(DataPath() + "/" + ProfilerGroupFile, text, 1 << 20)) return;
    ProfilerState& s = profilerState();
    std::unique_lock lock(s.groupsMutex);
    // For "UI;Net" the first pass finds ';' at 2, inserts "UI" and moves start to 3; the second
    // finds none, inserts "Net" and stops. Names are added to those already in the set.
    size_t start = 0;
    while (true) {
        size_t semi = text.find(';', start);
        s.groups.insert(text.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
}

bool Profiler::CheckSampleValid(const std::string& groupName) {
    if (groupName.empty()) return true;
    ProfilerState& s = profilerState();
    std::shared_lock lock(s.groupsMutex);
    return s.groups.count(groupName) > 0;
}

void Profiler::Begin(const std::string& msg, const std::string& groupName) {
    if (!CheckSampleValid(groupName)) return;
    OwnStack().push_back(msg);
}

void Profiler::End() {
    std::vector<std::string>& stack = OwnStack();
    if (!stack.empty()) stack.pop_back();
}

void Profiler::BeginThreadProfiling(const std::string&, const std::string&, const std::string& groupName) {
    (void)CheckSampleValid(groupName);
}

void Profiler::EndThreadProfiling(const std::string& groupName) { (void)CheckSampleValid(groupName); }

std::unordered_set<std::string> Profiler::ActivatedGroupNames() {
    ProfilerState& s = profilerState();
    std::shared_lock lock(s.groupsMutex);
    return s.groups;
}

std::vector<std::string> Profiler::OpenSamplers() { return OwnStack(); }

void Profiler::ResetForTests() {
    ProfilerState& s = profilerState();
    std::unique_lock lock(s.groupsMutex);
    s.groups.clear();
    // Clearing destroys the vectors that OwnStack handed out, so no other thread may be using its
    // stack during a reset.
    std::lock_guard lock2(s.stacksMutex);
    s.stacks.clear();
}
