/*
 * Keeps the blocks of all users in one map ordered by user, type and id, and mirrors each user's
 * part to a file when a folder is set. Open fills the map from the folder. Set edits a copy, has
 * Write save the changed user's part, and takes the copy over once the save has succeeded. Find
 * and Blocks answer from the map without touching the disk. Open clears the map and sets the
 * folder, so it comes before the first Set.
 */
#include "net/loopback/home_block_store.h"

#include <climits>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "protocol/core/core.pb.h"

namespace QuorNetwork {

namespace {

constexpr std::string_view kPrefix = "home_blocks_", kSuffix = ".bin";

// The user of a store file's name; none for other names.
std::optional<int64_t> UserOf(const std::string& name) {
    // The length test comes first so the suffix offset cannot wrap below zero, and it leaves room
    // for a digit: "home_blocks_7.bin" passes, "home_blocks_.bin" does not.
    if (name.size() <= kPrefix.size() + kSuffix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0 ||
        name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return std::nullopt;
    const std::string digits = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    // Eighteen digits fit an int64_t, so stoll cannot throw for range; a sign or a ".tmp" tail is
    // refused here or above.
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(digits);
}

}  // namespace

std::string HomeBlockStore::FileName(int64_t userId) {
    return std::string(kPrefix) + std::to_string(userId) + std::string(kSuffix);
}

bool HomeBlockStore::Open(const std::string& folder, std::string& error) {
    blocks_.clear();
    folder_ = folder;
    if (folder.empty()) return true;
    std::error_code ec;
    // An existing folder makes create_directories return false with no error, so ec decides.
    if (!std::filesystem::create_directories(folder, ec) && ec)
        return error = "cannot make " + folder + ": " + ec.message(), false;
    // Filled aside, so a failure on a later file leaves the store empty, not half read.
    std::map<std::tuple<int64_t, int32_t, int64_t>, std::string> read;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const auto user = UserOf(entry.path().filename().string());
        std::error_code kind;
        if (!user || !entry.is_regular_file(kind)) continue;  // the writer's own temporaries among them
        const std::string path = entry.path().string();
        std::string bytes;
        if (const auto r = engine::FileReader::ReadAll(path, bytes); !r)
            return error = "cannot read " + path + ": " + r.reason, false;
        // A file this store wrote serialises back to its own bytes.
        Com::Orvane::Tessily::Protocol::HomeLoadDataResponse held;
        if (!held.ParseFromString(bytes) || held.SerializeAsString() != bytes)
            return error = "the home block file " + path + " is broken", false;
        for (const auto& b : held.datas()) read[{*user, b.tp(), b.id()}] = b.data();
    }
    // A folder that cannot be opened yields an end iterator and no loop pass; ec tells that from
    // an empty folder.
    if (ec) return error = "cannot list " + folder + ": " + ec.message(), false;
    blocks_ = std::move(read);
    return true;
}

bool HomeBlockStore::Set(int64_t userId, const std::vector<Block>& blocks, std::string& error) {
    auto next = blocks_;
    for (const Block& b : blocks) {
        if (b.data.empty())
            next.erase({userId, b.tp, b.id});
        else
            next[{userId, b.tp, b.id}] = b.data;
    }
    // The file is written before the map changes, so a failed write leaves both map and answers as
    // they were.
    if (!folder_.empty() && !Write(userId, next, error)) return false;
    blocks_ = std::move(next);
    return true;
}

bool HomeBlockStore::Write(int64_t userId, const std::map<std::tuple<int64_t, int32_t, int64_t>, std::string>& blocks,
                           std::string& error) const {
    Com::Orvane::Tessily::Protocol::HomeLoadDataResponse held;
    // Keys sort by user first, so the smallest type and id find the user's first block and the
    // loop ends at the next user.
    for (auto it = blocks.lower_bound({userId, INT32_MIN, INT64_MIN}); it != blocks.end() && std::get<0>(it->first) == userId;
         ++it) {
        auto* d = held.add_datas();
        d->set_tp(std::get<1>(it->first));
        d->set_id(std::get<2>(it->first));
        d->set_data(it->second);
    }
    return engine::AtomicFileWriter::WriteFile(folder_ + "/" + FileName(userId), held.SerializeAsString(), &error);
}

// The pointer goes into the map and is good until the next Set or Open; null means no such block.
const std::string* HomeBlockStore::Find(int64_t userId, int32_t tp, int64_t id) const {
    const auto it = blocks_.find({userId, tp, id});
    return it == blocks_.end() ? nullptr : &it->second;
}

std::vector<HomeBlockStore::Block> HomeBlockStore::Blocks(int64_t userId) const {
    std::vector<Block> out;
    for (auto it = blocks_.lower_bound({userId, INT32_MIN, INT64_MIN}); it != blocks_.end() && std::get<0>(it->first) == userId;
         ++it)
        out.push_back({std::get<1>(it->first), std::get<2>(it->first), it->second});
    return out;
}

}  // namespace QuorNetwork
