#pragma once
// The home blocks the loopback game server holds, per user, home-data type and id.
// With a folder the blocks are kept there, one file a user
// ("home_blocks_<user>.bin", the blocks as a HomeLoadDataResponse), each
// replaced whole through engine::AtomicFileWriter on every change, so a
// server killed at any moment leaves the blocks of its last whole change.
// Without one they live in memory only. Not locked: the server locks it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace QuorNetwork {

class HomeBlockStore {
public:
    struct Block {
        int32_t tp = 0;
        int64_t id = 0;
        std::string data;  // empty: the block is removed
    };

    // Reads the folder's files (it is made when missing); false, with the
    // reason, when it cannot be made or a file does not read. An empty
    // folder name keeps the blocks in memory.
    bool Open(const std::string& folder, std::string& error);

    // Sets (or, with empty data, removes) blocks of a user as one change;
    // false, with the reason, when the user's file cannot be written (the
    // held blocks then stay as they were).
    bool Set(int64_t userId, const std::vector<Block>& blocks, std::string& error);
    const std::string* Find(int64_t userId, int32_t tp, int64_t id) const;
    std::vector<Block> Blocks(int64_t userId) const;

    static std::string FileName(int64_t userId);

private:
    bool Write(int64_t userId, const std::map<std::tuple<int64_t, int32_t, int64_t>, std::string>& blocks,
               std::string& error) const;

    std::string folder_;
    std::map<std::tuple<int64_t, int32_t, int64_t>, std::string> blocks_;
};

}  // namespace QuorNetwork
