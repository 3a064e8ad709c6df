// A load answer's bytes through the parse worker's step: the first byte is
// the worker's world, the rest the received frame; the command asks for the
// ids the answer names. Whatever the bytes, the command comes back last and
// once, every block before it is one it asked for, of that id, delivered
// once, and the command succeeds only when every block arrived.
// Seeds reach: BlockDelivered

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "home/remote/remote_block_parser.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/home_load_data.h"
#include "protocol/core/proto_util.h"

namespace {

namespace Protocol = Com::Orvane::Tessily::Protocol;
volatile uint64_t g_sink;

[[gnu::noinline]] void BlockDelivered(uint64_t id) { g_sink = g_sink + id; }

std::vector<uint64_t> NamedIds(const std::string& frame) {
    std::vector<uint64_t> ids;
    auto packet = Protocol::TryParse<Protocol::OuterResponsePacket>(frame);
    if (packet)
        if (auto answer = Protocol::DecodeHomeLoadDataResponse(packet->serialized()))
            for (const auto& b : answer->blocks)
                if (b.id != 0) ids.push_back(static_cast<uint64_t>(b.id));
    if (ids.empty()) ids.push_back(1);
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::LogConsole::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    static home::RemoteBlockParser parser;
    parser.Init(data[0] % 3);
    auto cmd = std::make_shared<home::ParseObject>();
    cmd->cmdType = home::ParseType::Remote;
    cmd->byteString = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<uint64_t> requested = NamedIds(*cmd->byteString);
    cmd->persistentBlockIds = requested;
    const std::set<uint64_t> asked(requested.begin(), requested.end());

    const auto results = parser.CmdProcess(cmd);
    if (results.empty() || results.back() != cmd) __builtin_trap();
    std::set<uint64_t> delivered;
    for (size_t i = 0; i + 1 < results.size(); ++i) {
        const auto& r = *results[i];
        if (r.cmdType != home::ParseType::ByteToPersistentDataAndSave || r.result != home::ParseResult::Success ||
            !r.datas || !r.persistentBlockIds || r.persistentBlockIds->size() != 1 || !r.bytes)
            __builtin_trap();
        const uint64_t id = r.persistentBlockIds->front();
        if (!asked.count(id) || !delivered.insert(id).second || r.datas->BlockId() != id) __builtin_trap();
        // A block read without an object array is kept as its bytes; one with
        // an array must encode again.
        std::string refused;
        if (r.datas->HasObjectArray() && !r.datas->ToBytes(&refused)) {
            std::fprintf(stderr, "%s\n", refused.c_str());
            __builtin_trap();
        }
        BlockDelivered(id);
    }
    const bool all = delivered == asked;
    if ((cmd->result == home::ParseResult::Success) != all) __builtin_trap();
    for (const auto& r : results) r->Dispose();
    return 0;
}
