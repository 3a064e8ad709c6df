#include "protocol/core/proto_util.h"

#include <array>
#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <atomic>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/util/json_util.h>

#include <mutex>
#include <set>
#include <unordered_map>

#include "protocol/core/message_registry.h"

namespace Com::Orvane::Tessily::Protocol {

namespace pb = google::protobuf;

namespace {

std::atomic<size_t> g_maxBytes{ParseLimits{}.maxBytes};
std::atomic<int> g_maxDepth{ParseLimits{}.maxDepth};

// Walks bytes the runtime refused, with the runtime's own reader, to say
// which field broke and how. Runs only after a failed parse.
class FaultFinder {
public:
    FaultFinder(std::string_view bytes, int maxDepth)
        : in_(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size())), maxDepth_(maxDepth) {
        in_.SetRecursionLimit(INT_MAX);
        in_.PushLimit(static_cast<int>(bytes.size()));
    }

    // The fault, or empty when the walk found none.
    std::string Find(const pb::Descriptor* type) {
        Walk(type, type->name(), 0, 0);
        return fault_;
    }

private:
    bool Fail(std::string text) {
        fault_ = std::move(text);
        return false;
    }

    // `group` is the number of the group being read, 0 for a message.
    bool Walk(const pb::Descriptor* type, const std::string& path, int depth, uint32_t group) {
        for (;;) {
            if (in_.BytesUntilLimit() == 0) {
                if (group != 0) return Fail(path + ": the group is not closed");
                return true;
            }
            const int at = in_.CurrentPosition();
            uint64_t tag = 0;
            if (!in_.ReadVarint64(&tag)) return Fail(path + ": truncated or malformed tag at byte " + std::to_string(at));
            if (tag > UINT32_MAX) return Fail(path + ": tag out of range at byte " + std::to_string(at));
            const uint32_t number = static_cast<uint32_t>(tag >> 3);
            const uint32_t wireType = static_cast<uint32_t>(tag & 7);
            if (number == 0) return Fail(path + ": field number 0 at byte " + std::to_string(at));
            const pb::FieldDescriptor* field =
                type != nullptr ? type->FindFieldByNumber(static_cast<int>(number)) : nullptr;
            const std::string name = path + "." + (field != nullptr ? field->name() : std::to_string(number));
            switch (wireType) {
                case 0: {
                    uint64_t v;
                    if (!in_.ReadVarint64(&v)) return Fail(name + ": truncated varint, or one longer than 10 bytes");
                    break;
                }
                case 1: {
                    uint64_t v;
                    if (!in_.ReadLittleEndian64(&v)) return Fail(name + ": truncated 8-byte value");
                    break;
                }
                case 5: {
                    uint32_t v;
                    if (!in_.ReadLittleEndian32(&v)) return Fail(name + ": truncated 4-byte value");
                    break;
                }
                case 2:
                    if (!Record(field, name, depth)) return false;
                    break;
                case 3:
                    if (depth + 1 > maxDepth_) return Fail(name + ": nested deeper than " + std::to_string(maxDepth_));
                    if (!Walk(nullptr, name, depth + 1, number)) return false;
                    break;
                case 4:
                    if (number == group) return true;
                    return Fail(name + ": end of a group that was not opened");
                default:
                    return Fail(name + ": wire type " + std::to_string(wireType) + " is not valid");
            }
        }
    }

    bool Record(const pb::FieldDescriptor* field, const std::string& name, int depth) {
        uint32_t length = 0;
        if (!in_.ReadVarint32(&length)) return Fail(name + ": truncated or malformed length");
        const int left = in_.BytesUntilLimit();
        if (length > static_cast<uint32_t>(left)) {
            return Fail(name + ": length " + std::to_string(length) + " runs past the end of its input (" +
                        std::to_string(left) + " bytes left)");
        }
        const int size = static_cast<int>(length);
        if (field != nullptr && field->type() == pb::FieldDescriptor::TYPE_MESSAGE) {
            if (depth + 1 > maxDepth_) return Fail(name + ": nested deeper than " + std::to_string(maxDepth_));
            const auto limit = in_.PushLimit(size);
            if (!Walk(field->message_type(), name, depth + 1, 0)) return false;
            in_.PopLimit(limit);
            return true;
        }
        if (field != nullptr && field->type() == pb::FieldDescriptor::TYPE_STRING) {
            std::string text;
            in_.ReadString(&text, size);
            if (!pb::internal::IsStructurallyValidUTF8(text.data(), size)) return Fail(name + ": text is not valid UTF-8");
            return true;
        }
        in_.Skip(size);
        return true;
    }

    pb::io::CodedInputStream in_;
    int maxDepth_;
    std::string fault_;
};

std::string Folded(std::string_view name);

// Maps whose keys are themselves secrets.
bool IsSecretKeyedMap(std::string_view fieldName) { return Folded(fieldName) == "ordersackstatuscode"; }

// Hides the listed secrets of a message and of every message inside it.
void Mask(pb::Message& m) {
    const pb::Reflection* r = m.GetReflection();
    std::vector<const pb::FieldDescriptor*> fields;
    r->ListFields(m, &fields);
    const std::string mask(ProtoUtil::kMask);
    for (const pb::FieldDescriptor* f : fields) {
        if (f->is_map()) {
            // A text map keyed by a secret's name hides that value; a map
            // keyed by secrets (order ids) hides its keys, numbered.
            const pb::Descriptor* entry = f->message_type();
            const pb::FieldDescriptor* key = entry->map_key();
            const pb::FieldDescriptor* value = entry->map_value();
            const bool secretKeys = key->type() == pb::FieldDescriptor::TYPE_STRING && IsSecretKeyedMap(f->name());
            for (int i = 0; i < r->FieldSize(m, f); ++i) {
                pb::Message* e = r->MutableRepeatedMessage(&m, f, i);
                const pb::Reflection* er = e->GetReflection();
                if (secretKeys) er->SetString(e, key, mask + std::to_string(i + 1));
                if (value->type() == pb::FieldDescriptor::TYPE_MESSAGE) {
                    Mask(*er->MutableMessage(e, value));
                } else if (key->type() == pb::FieldDescriptor::TYPE_STRING &&
                           value->type() == pb::FieldDescriptor::TYPE_STRING &&
                           ProtoUtil::IsMaskedField(er->GetString(*e, key)) && !er->GetString(*e, value).empty()) {
                    er->SetString(e, value, mask);
                }
            }
            continue;
        }
        if (f->type() == pb::FieldDescriptor::TYPE_MESSAGE || f->type() == pb::FieldDescriptor::TYPE_GROUP) {
            if (f->is_repeated()) {
                for (int i = 0; i < r->FieldSize(m, f); ++i) Mask(*r->MutableRepeatedMessage(&m, f, i));
            } else {
                Mask(*r->MutableMessage(&m, f));
            }
            continue;
        }
        if (f->type() != pb::FieldDescriptor::TYPE_STRING || !ProtoUtil::IsMaskedField(f->name())) continue;
        if (f->is_repeated()) {
            for (int i = 0; i < r->FieldSize(m, f); ++i) r->SetRepeatedString(&m, f, i, mask);
        } else {
            r->SetString(&m, f, mask);
        }
    }
}

std::string Folded(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        if (c != '_') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return out;
}

// Whether a message, or one inside it, has a field ToString hides.
bool HoldsSecret(const pb::Descriptor* type, std::set<const pb::Descriptor*>& seen) {
    if (!seen.insert(type).second) return false;
    for (int i = 0; i < type->field_count(); ++i) {
        const pb::FieldDescriptor* f = type->field(i);
        if (ProtoUtil::IsMaskedField(f->name()) || (f->is_map() && IsSecretKeyedMap(f->name()))) return true;
        if (f->message_type() != nullptr && HoldsSecret(f->message_type(), seen)) return true;
        // A text map keyed by a secret's name may carry one.
        if (f->is_map() && f->message_type()->map_key()->type() == pb::FieldDescriptor::TYPE_STRING &&
            f->message_type()->map_value()->type() == pb::FieldDescriptor::TYPE_STRING)
            return true;
    }
    return false;
}

// The logins (device, SDK, token and mainland) and their answers.
bool IsLoginCommand(int32_t command) {
    return (command >= 11000 && command <= 11017) || command == 12001 || command == 12002 || command == 30000 ||
           command == 30001;
}

// Whether the payload an envelope carries under this command may hold a
// secret: the logins, every message with a hidden field, and any command
// whose message is not known here.
bool PayloadHoldsSecret(int32_t command) {
    static const std::unordered_map<int32_t, bool> known = [] {
        std::unordered_map<int32_t, bool> out;
        const pb::DescriptorPool* pool = pb::DescriptorPool::generated_pool();
        auto add = [&](int32_t command, std::string_view name) {
            const pb::Descriptor* type = name.empty() ? nullptr : pool->FindMessageTypeByName(std::string(name));
            std::set<const pb::Descriptor*> seen;
            out[command] = type == nullptr || HoldsSecret(type, seen);
        };
        for (const MessageExchange& e : MessageRegistry::All())
            for (int32_t c : {e.command, e.ResponseCommand()}) add(c, MessageRegistry::TypeOf(c));
        // The native side's own exchanges: heartbeat, time sync, latency probe.
        static constexpr std::pair<int32_t, std::string_view> kNative[] = {
            {10000, "HeartbeatRequest"}, {10001, "HeartbeatResponse"}, {10002, "TimeSynRequest"},
            {10003, "TimeSynResponse"},  {33010, "TestRequest"},       {33011, "TestResponse"},
        };
        for (const auto& [command, name] : kNative) add(command, "Com.Orvane.Tessily.Protocol." + std::string(name));
        return out;
    }();
    if (IsLoginCommand(command)) return true;
    const auto it = known.find(command);
    return it == known.end() || it->second;
}

bool IsEnvelope(const pb::Descriptor* type) {
    const std::string& name = type->full_name();
    return name == "Com.Orvane.Tessily.Protocol.OuterRequestPacket" ||
           name == "Com.Orvane.Tessily.Protocol.OuterResponsePacket" ||
           name == "Com.Orvane.Tessily.Protocol.OuterRequestPacket2";
}

// Clears the payload of an envelope that may carry a secret; true when it did.
bool HideEnvelopePayload(pb::Message& m) {
    const pb::Descriptor* type = m.GetDescriptor();
    if (!IsEnvelope(type)) return false;
    const pb::Reflection* r = m.GetReflection();
    const pb::FieldDescriptor* command = type->FindFieldByName("command");
    const pb::FieldDescriptor* payload = type->FindFieldByName("serialized");
    if (command == nullptr || payload == nullptr || !r->HasField(m, payload)) return false;
    if (!PayloadHoldsSecret(r->GetInt32(m, command))) return false;
    r->ClearField(&m, payload);
    return true;
}

}  // namespace

ParseLimits ProtoUtil::DefaultLimits() {
    return ParseLimits{.maxBytes = g_maxBytes.load(std::memory_order_relaxed),
                       .maxDepth = g_maxDepth.load(std::memory_order_relaxed)};
}

void ProtoUtil::SetDefaultLimits(const ParseLimits& limits) {
    g_maxBytes.store(limits.maxBytes, std::memory_order_relaxed);
    g_maxDepth.store(limits.maxDepth, std::memory_order_relaxed);
}

bool ProtoUtil::ParseInto(pb::Message& fresh, std::string_view bytes, const ParseLimits& limits, std::string* error) {
    if (bytes.size() > limits.maxBytes || bytes.size() > static_cast<size_t>(INT_MAX)) {
        if (error != nullptr) {
            *error = fresh.GetDescriptor()->name() + ": " + std::to_string(bytes.size()) + " bytes exceed the limit of " +
                     std::to_string(limits.maxBytes);
        }
        return false;
    }
    bool ok;
    if (limits.maxDepth == pb::io::CodedInputStream::GetDefaultRecursionLimit()) {
        // The flat parser, which nests as deep as the stream's default.
        ok = fresh.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()));
    } else {
        fresh.Clear();
        pb::io::CodedInputStream in(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()));
        in.SetRecursionLimit(limits.maxDepth);
        ok = fresh.MergePartialFromCodedStream(&in) && in.ConsumedEntireMessage();
    }
    if (!ok && error != nullptr) {
        *error = FaultFinder(bytes, limits.maxDepth).Find(fresh.GetDescriptor());
        if (error->empty()) *error = fresh.GetDescriptor()->name() + ": the input does not parse as this message";
    }
    return ok;
}

std::string ProtoUtil::CanonicalBytes(const pb::Message& m) {
    std::string out;
    {
        pb::io::StringOutputStream stream(&out);
        pb::io::CodedOutputStream coded(&stream);
        coded.SetSerializationDeterministic(true);
        m.SerializePartialToCodedStream(&coded);
    }
    return out;
}

bool ProtoUtil::Equal(const pb::Message& a, const pb::Message& b) {
    if (&a == &b) return true;
    if (a.GetDescriptor() != b.GetDescriptor()) return false;
    if (a.ByteSizeLong() != b.ByteSizeLong()) return false;
    return CanonicalBytes(a) == CanonicalBytes(b);
}

size_t ProtoUtil::Hash(const pb::Message& m) {
    const std::string bytes = CanonicalBytes(m);
    return std::hash<std::string_view>{}(bytes) ^ std::hash<const void*>{}(m.GetDescriptor());
}

bool ProtoUtil::IsMaskedField(std::string_view fieldName) {
    static constexpr std::array<std::string_view, 19> kSecrets = {
        "token", "pwd", "password", "accesstoken", "openid", "deviceid", "targetdeviceid",
        "idfa", "idfv", "googleaid", "androidid", "adjustid", "sdkaccount",
        // payment order ids
        "order", "orderid", "ordersid", "payorderid", "cporderid", "orderidacklist",
    };
    const std::string folded = Folded(fieldName);
    for (std::string_view s : kSecrets) {
        if (folded == s) return true;
    }
    return false;
}

std::string ProtoUtil::ToString(const pb::Message& m) {
    std::unique_ptr<pb::Message> copy(m.New());
    copy->CopyFrom(m);
    Mask(*copy);
    const bool hidden = HideEnvelopePayload(*copy);
    std::string out;
    pb::util::JsonPrintOptions options;
    const auto status = pb::util::MessageToJsonString(*copy, &out, options);
    if (!status.ok()) return "{ \"unprintable\": \"" + m.GetDescriptor()->name() + "\" }";
    // The hidden payload shows as masked, not as absent.
    if (hidden && !out.empty() && out[0] == '{')
        out.insert(1, std::string("\"serialized\":\"") + std::string(kMask) + "\"" + (out == "{}" ? "" : ","));
    return out;
}

}  // namespace Com::Orvane::Tessily::Protocol
