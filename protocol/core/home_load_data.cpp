/*
 * Turns a response payload into typed blocks and error texts: a payload that does not parse yields
 * no result, while a record of unknown type costs only itself.
 */
#include "protocol/core/home_load_data.h"

#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"

namespace Com::Orvane::Tessily::Protocol {

bool IsKnownHomeSystemType(int32_t tp) {
    return tp == static_cast<int32_t>(HomeSystemType::HST_World1SceneData) ||
           tp == static_cast<int32_t>(HomeSystemType::HST_World2SceneData);
}

std::optional<HomeLoadResult> DecodeHomeLoadDataResponse(std::string_view payload, std::string* error) {
    auto response = TryParse<HomeLoadDataResponse>(payload, error);
    if (!response) return std::nullopt;
    HomeLoadResult out;
    out.statusCode = response->statuscode();
    for (HomeLoadData& record : *response->mutable_datas()) {
        // Checked before the cast below, so a block's tp is one of the named enum values.
        if (!IsKnownHomeSystemType(record.tp())) {
            out.errors.push_back("home block " + std::to_string(record.id()) + ": unknown home-data type " +
                                 std::to_string(record.tp()));
            continue;
        }
        // The bytes are moved, not copied, as the response is dropped on return.
        out.blocks.push_back(HomeBlock{static_cast<HomeSystemType>(record.tp()), record.id(),
                                       std::move(*record.mutable_data())});
    }
    return out;
}

}  // namespace Com::Orvane::Tessily::Protocol
