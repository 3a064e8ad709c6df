#include "protocol/core/proto_util.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <atomic>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/stubs/common.h>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/wire_format_lite.h>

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
        in_.Skip(size);
        return true;
    }

    pb::io::CodedInputStream in_;
    int maxDepth_;
    std::string fault_;
};

// Text that is not UTF-8 reads as the peers' runtime reads it: each
// malformed sequence (its longest start that could still have become a
// character) as one U+FFFD, so a chat line with a broken byte still arrives.
void AppendReplacingMalformed(std::string_view in, std::string& out) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c == 0xE0) {
            need = 2, lo = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            need = 2;
        } else if (c == 0xED) {
            need = 2, hi = 0x9F;  // no surrogates
        } else if (c == 0xF0) {
            need = 3, lo = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            need = 3;
        } else if (c == 0xF4) {
            need = 3, hi = 0x8F;  // nothing above U+10FFFF
        } else {
            out.append(kReplacement);
            ++i;
            continue;
        }
        size_t j = i + 1;
        int got = 0;
        while (got < need && j < in.size()) {
            const auto d = static_cast<unsigned char>(in[j]);
            if (d < lo || d > hi) break;
            lo = 0x80, hi = 0xBF;
            ++j, ++got;
        }
        if (got == need) out.append(in.substr(i, j - i));
        else out.append(kReplacement);
        i = j;
    }
}

void AppendVarint(uint64_t v, std::string& out) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Copies a message's bytes with the malformed sequences of its text fields,
// and of the messages and map entries inside it, replaced. False when the
// bytes do not walk; `changed` says whether any text needed it.
bool PatchText(std::string_view in, const pb::Descriptor* type, int depth, int maxDepth, std::string& out,
               bool& changed) {
    pb::io::CodedInputStream s(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int>(in.size()));
    s.SetRecursionLimit(maxDepth - depth);
    while (static_cast<size_t>(s.CurrentPosition()) < in.size()) {
        const int start = s.CurrentPosition();
        const uint32_t tag = s.ReadTag();
        if (tag == 0) return false;
        const pb::FieldDescriptor* field =
            type != nullptr ? type->FindFieldByNumber(static_cast<int>(tag >> 3)) : nullptr;
        const bool text = field != nullptr && field->type() == pb::FieldDescriptor::TYPE_STRING;
        const bool message = field != nullptr && field->type() == pb::FieldDescriptor::TYPE_MESSAGE;
        if ((tag & 7) == 2 && (text || message)) {
            const int tagEnd = s.CurrentPosition();
            uint32_t length = 0;
            if (!s.ReadVarint32(&length)) return false;
            const size_t at = static_cast<size_t>(s.CurrentPosition());
            if (length > in.size() - at) return false;
            const std::string_view body = in.substr(at, length);
            s.Skip(static_cast<int>(length));
            std::string patched;
            if (text) {
                if (pb::internal::IsStructurallyValidUTF8(body.data(), static_cast<int>(body.size()))) {
                    patched.assign(body);
                } else {
                    AppendReplacingMalformed(body, patched);
                    changed = true;
                }
            } else {
                if (depth + 1 > maxDepth) return false;
                if (!PatchText(body, field->message_type(), depth + 1, maxDepth, patched, changed)) return false;
            }
            out.append(in.substr(static_cast<size_t>(start), static_cast<size_t>(tagEnd - start)));
            AppendVarint(patched.size(), out);
            out.append(patched);
            continue;
        }
        if (!pb::internal::WireFormatLite::SkipField(&s, tag)) return false;
        out.append(in.substr(static_cast<size_t>(start), static_cast<size_t>(s.CurrentPosition() - start)));
    }
    return true;
}

// Whether the runtime's bytes of a type can differ from the wire contract's:
// it has a map or a singular float, itself or in a message inside it.
bool MayReshape(const pb::Descriptor* type, std::set<const pb::Descriptor*>& seen) {
    if (!seen.insert(type).second) return false;
    for (int i = 0; i < type->field_count(); ++i) {
        const pb::FieldDescriptor* f = type->field(i);
        if (f->is_map()) return true;
        if (!f->is_repeated() && f->type() == pb::FieldDescriptor::TYPE_FLOAT) return true;
        if (f->type() == pb::FieldDescriptor::TYPE_MESSAGE && MayReshape(f->message_type(), seen)) return true;
    }
    return false;
}

bool NeedsReshape(const pb::Descriptor* type) {
    static std::mutex lock;
    static std::unordered_map<const pb::Descriptor*, bool> known;
    std::lock_guard<std::mutex> hold(lock);
    const auto it = known.find(type);
    if (it != known.end()) return it->second;
    std::set<const pb::Descriptor*> seen;
    return known[type] = MayReshape(type, seen);
}

bool IsNegativeZero(uint32_t bits) { return bits == 0x80000000u; }

// Rewrites the runtime's bytes of a message as the wire contract writes
// them: a map entry leaves out a key or a scalar value at its default, and a
// float holding -0.0 is not written. Everything else is copied as it is.
void Reshape(std::string_view in, const pb::Descriptor* type, bool mapEntry, std::string& out) {
    pb::io::CodedInputStream s(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int>(in.size()));
    s.SetRecursionLimit(INT_MAX);
    while (static_cast<size_t>(s.CurrentPosition()) < in.size()) {
        const int start = s.CurrentPosition();
        const uint32_t tag = s.ReadTag();
        if (tag == 0) {  // the runtime wrote it, so this is not met; keep the rest
            out.append(in.substr(static_cast<size_t>(start)));
            return;
        }
        const pb::FieldDescriptor* f = type->FindFieldByNumber(static_cast<int>(tag >> 3));
        const uint32_t wire = tag & 7;
        if (f != nullptr && wire == 2 && f->type() == pb::FieldDescriptor::TYPE_MESSAGE &&
            (f->is_map() || NeedsReshape(f->message_type()))) {
            const int tagEnd = s.CurrentPosition();
            uint32_t length = 0;
            s.ReadVarint32(&length);
            const std::string_view body = in.substr(static_cast<size_t>(s.CurrentPosition()), length);
            s.Skip(static_cast<int>(length));
            std::string shaped;
            Reshape(body, f->message_type(), f->is_map(), shaped);
            out.append(in.substr(static_cast<size_t>(start), static_cast<size_t>(tagEnd - start)));
            AppendVarint(shaped.size(), out);
            out.append(shaped);
            continue;
        }
        if (!pb::internal::WireFormatLite::SkipField(&s, tag)) {
            out.append(in.substr(static_cast<size_t>(start)));
            return;
        }
        const std::string_view field = in.substr(static_cast<size_t>(start), static_cast<size_t>(s.CurrentPosition() - start));
        if (f != nullptr) {
            const std::string_view value = field.substr(field.size() - (wire == 5 ? 4 : wire == 1 ? 8 : 0));
            uint32_t bits = 0;
            if (wire == 5) std::memcpy(&bits, value.data(), 4);
            const bool singularFloat = !f->is_repeated() && f->type() == pb::FieldDescriptor::TYPE_FLOAT && wire == 5;
            if (singularFloat && IsNegativeZero(bits)) continue;
            if (mapEntry && f->type() != pb::FieldDescriptor::TYPE_MESSAGE) {
                // A key or a scalar value at its default: varint 0, empty
                // text or bytes, a float 0.
                // A key or a scalar value at its default (its tag is one
                // byte): varint 0, empty text or bytes, a float 0.
                const bool atDefault = ((wire == 0 || wire == 2) && field.size() == 2 && field[1] == 0) ||
                                       (wire == 5 && (bits == 0 || IsNegativeZero(bits)));
                if (atDefault) continue;
            }
        }
        out.append(field);
    }
}

// The one-line layout of the text form: "{ " and " }" around an object's
// members, ": " after a name, ", " between members and list elements, "[ "
// and " ]" around a list; an empty object is "{ }".
std::string Spaced(std::string_view json) {
    std::string out;
    out.reserve(json.size() + json.size() / 4);
    bool inText = false;
    for (size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inText) {
            out.push_back(c);
            if (c == '\\' && i + 1 < json.size()) out.push_back(json[++i]);
            else if (c == '"') inText = false;
            continue;
        }
        switch (c) {
            case '"':
                inText = true;
                out.push_back(c);
                break;
            case '{':
            case '[':
                out.push_back(c);
                out.push_back(' ');
                break;
            case '}':
            case ']':
                if (out.empty() || out.back() != ' ') out.push_back(' ');
                out.push_back(c);
                break;
            case ':':
            case ',':
                out.push_back(c);
                out.push_back(' ');
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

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
    const auto parse = [&](std::string_view in) {
        if (limits.maxDepth == pb::io::CodedInputStream::GetDefaultRecursionLimit()) {
            // The flat parser, which nests as deep as the stream's default.
            return fresh.ParsePartialFromArray(in.data(), static_cast<int>(in.size()));
        }
        fresh.Clear();
        pb::io::CodedInputStream s(reinterpret_cast<const uint8_t*>(in.data()), static_cast<int>(in.size()));
        s.SetRecursionLimit(limits.maxDepth);
        return fresh.MergePartialFromCodedStream(&s) && s.ConsumedEntireMessage();
    };
    bool ok = parse(bytes);
    // The runtime refuses text that is not UTF-8; the wire contract reads it
    // with replacement characters. Only a refused input pays for the copy.
    std::string patched;
    bool changed = false;
    if (!ok && PatchText(bytes, fresh.GetDescriptor(), 0, limits.maxDepth, patched, changed) && changed) {
        ok = parse(patched);
        bytes = patched;
    }
    if (!ok && error != nullptr) {
        *error = FaultFinder(bytes, limits.maxDepth).Find(fresh.GetDescriptor());
        if (error->empty()) *error = fresh.GetDescriptor()->name() + ": the input does not parse as this message";
    }
    return ok;
}

std::string ProtoUtil::WireBytes(const pb::Message& m) {
    std::string runtime = m.SerializePartialAsString();
    if (!NeedsReshape(m.GetDescriptor())) return runtime;
    std::string out;
    out.reserve(runtime.size());
    Reshape(runtime, m.GetDescriptor(), false, out);
    return out;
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
    return Spaced(out);
}

}  // namespace Com::Orvane::Tessily::Protocol
