#pragma once
// Template fields of the interface kit's kinds whose values are none of the
// plain forms of engine/component_fields.h: members reached through the
// component's own accessors, enumerations (their numbers), materials and
// shaders (by shader name) and records (JSON objects of named members).
// Registration is done at start-up on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component_fields.h"
#include "engine/renderer.h"

namespace ui::fields {

using Json = nlohmann::json;
using Known = std::function<bool(std::string_view)>;

[[noreturn]] inline void Fail(const std::string& what) { throw std::runtime_error(what); }

// A field of T set and copied by functions: check(value, nodes) throws for a
// value of the wrong form; apply sets a checked one; copy carries it from an
// original to its copy.
template <class T>
void Add(const std::string& kind, const std::string& field, std::function<void(const Json&, const Known&)> check,
         std::function<void(T&, const Json&, const engine::FieldContext&)> apply,
         std::function<void(const T&, T&, const engine::FieldContext&)> copy) {
    engine::ComponentField f;
    f.check = [check](const Json& v, const Known& nodes, const Known&) { check(v, nodes); };
    f.apply = [apply](engine::Component& c, const Json& v, const engine::FieldContext& ctx) {
        if (auto* t = dynamic_cast<T*>(&c)) apply(*t, v, ctx);
    };
    f.copy = [copy](const engine::Component& from, engine::Component& to, const engine::FieldContext& ctx) {
        const auto* a = dynamic_cast<const T*>(&from);
        auto* b = dynamic_cast<T*>(&to);
        if (a != nullptr && b != nullptr) copy(*a, *b, ctx);
    };
    engine::ComponentFields::Register(kind, field, std::move(f));
}

// A member of a plain form reached through a getter and a setter.
template <class T, class V>
void AddAccessor(const std::string& kind, const std::string& field, std::function<V(const T&)> get,
                 std::function<void(T&, V)> set) {
    using C = engine::field_detail::Codec<V>;
    Add<T>(
        kind, field, [](const Json& v, const Known& nodes) { C::check(v, nodes, Known()); },
        [set](T& t, const Json& v, const engine::FieldContext& ctx) { set(t, C::read(v, ctx)); },
        [get, set](const T& a, T& b, const engine::FieldContext& ctx) { set(b, C::copy(get(a), ctx)); });
}

// An enumeration member, written as its number.
template <class T, class E>
void AddEnum(const std::string& kind, const std::string& field, E T::*member) {
    static_assert(std::is_enum_v<E>);
    Add<T>(
        kind, field,
        [](const Json& v, const Known&) {
            engine::field_detail::Number<int32_t>(v);
        },
        [member](T& t, const Json& v, const engine::FieldContext&) {
            t.*member = static_cast<E>(engine::field_detail::Number<int32_t>(v));
        },
        [member](const T& a, T& b, const engine::FieldContext&) { b.*member = a.*member; });
}

// A material by the name of its shader; a copy shares the original's
// material, as the copies of a template share its material assets.
inline std::shared_ptr<engine::Material> MaterialNamed(const std::string& shader) {
    return std::make_shared<engine::Material>(engine::Shader::Find(shader));
}

inline void CheckName(const Json& v, const Known&) {
    if (!v.is_string() || v.get<std::string>().empty()) Fail("not a shader name");
}

template <class T, class P>
void AddMaterial(const std::string& kind, const std::string& field, std::shared_ptr<P> T::*member) {
    Add<T>(
        kind, field, CheckName,
        [member](T& t, const Json& v, const engine::FieldContext&) { t.*member = MaterialNamed(v.get<std::string>()); },
        [member](const T& a, T& b, const engine::FieldContext&) { b.*member = a.*member; });
}

template <class T>
void AddShader(const std::string& kind, const std::string& field, std::shared_ptr<engine::Shader> T::*member) {
    Add<T>(
        kind, field, CheckName,
        [member](T& t, const Json& v, const engine::FieldContext&) { t.*member = engine::Shader::Find(v.get<std::string>()); },
        [member](const T& a, T& b, const engine::FieldContext&) { b.*member = a.*member; });
}

// A member of a record, as a JSON object's entry of the same name: its value
// checked, read and copied by the plain form of its type.
template <class R>
struct Member {
    std::string name;
    std::function<void(const Json&, const Known&)> check;
    std::function<void(R&, const Json&, const engine::FieldContext&)> read;
    std::function<void(const R&, R&, const engine::FieldContext&)> copy;
};

template <class R, class M>
Member<R> Plain(std::string name, M R::*member) {
    using C = engine::field_detail::Codec<std::remove_cv_t<M>>;
    return {std::move(name), [](const Json& v, const Known& nodes) { C::check(v, nodes, Known()); },
            [member](R& r, const Json& v, const engine::FieldContext& ctx) { r.*member = C::read(v, ctx); },
            [member](const R& a, R& b, const engine::FieldContext& ctx) { b.*member = C::copy(a.*member, ctx); }};
}

template <class R, class E>
Member<R> Enum(std::string name, E R::*member) {
    static_assert(std::is_enum_v<E>);
    return {std::move(name),
            [](const Json& v, const Known&) {
                engine::field_detail::Number<int32_t>(v);
            },
            [member](R& r, const Json& v, const engine::FieldContext&) {
                r.*member = static_cast<E>(engine::field_detail::Number<int32_t>(v));
            },
            [member](const R& a, R& b, const engine::FieldContext&) { b.*member = a.*member; }};
}

// One record: an object whose entries are among the members; absent members
// keep the record's defaults, an entry that names no member is refused.
template <class R>
void CheckRecord(const std::vector<Member<R>>& members, const Json& v, const Known& nodes) {
    if (!v.is_object()) Fail("not a record");
    for (const auto& [key, value] : v.items()) {
        const Member<R>* m = nullptr;
        for (const auto& candidate : members)
            if (candidate.name == key) m = &candidate;
        if (m == nullptr) Fail("no member \"" + key + "\"");
        try {
            m->check(value, nodes);
        } catch (const std::runtime_error& e) {
            Fail(key + ": " + e.what());
        }
    }
}

template <class R>
R ReadRecord(const std::vector<Member<R>>& members, const Json& v, const engine::FieldContext& ctx) {
    R r{};
    for (const auto& m : members)
        if (auto it = v.find(m.name); it != v.end()) m.read(r, *it, ctx);
    return r;
}

template <class R>
R CopyRecord(const std::vector<Member<R>>& members, const R& from, const engine::FieldContext& ctx) {
    R r = from;
    for (const auto& m : members) m.copy(from, r, ctx);
    return r;
}

// A record member of T.
template <class T, class R>
void AddRecord(const std::string& kind, const std::string& field, R T::*member, std::vector<Member<R>> members) {
    auto shared = std::make_shared<const std::vector<Member<R>>>(std::move(members));
    Add<T>(
        kind, field, [shared](const Json& v, const Known& nodes) { CheckRecord(*shared, v, nodes); },
        [shared, member](T& t, const Json& v, const engine::FieldContext& ctx) { t.*member = ReadRecord(*shared, v, ctx); },
        [shared, member](const T& a, T& b, const engine::FieldContext& ctx) { b.*member = CopyRecord(*shared, a.*member, ctx); });
}

// A list of records; `hold` turns a record into the list's element (a
// shared record, say) and `view` gives the record an element holds.
template <class T, class E, class R>
void AddRecords(const std::string& kind, const std::string& field, std::vector<E> T::*member, std::vector<Member<R>> members,
                std::function<E(R)> hold, std::function<const R&(const E&)> view) {
    auto shared = std::make_shared<const std::vector<Member<R>>>(std::move(members));
    Add<T>(
        kind, field,
        [shared](const Json& v, const Known& nodes) {
            if (!v.is_array()) Fail("not a list");
            for (size_t i = 0; i < v.size(); ++i) {
                try {
                    CheckRecord(*shared, v[i], nodes);
                } catch (const std::runtime_error& e) {
                    Fail("[" + std::to_string(i) + "] " + e.what());
                }
            }
        },
        [shared, member, hold](T& t, const Json& v, const engine::FieldContext& ctx) {
            std::vector<E> out;
            for (const Json& e : v) out.push_back(hold(ReadRecord(*shared, e, ctx)));
            t.*member = std::move(out);
        },
        [shared, member, hold, view](const T& a, T& b, const engine::FieldContext& ctx) {
            std::vector<E> out;
            for (const E& e : a.*member) out.push_back(hold(CopyRecord(*shared, view(e), ctx)));
            b.*member = std::move(out);
        });
}

template <class T, class R>
void AddRecords(const std::string& kind, const std::string& field, std::vector<R> T::*member, std::vector<Member<R>> members) {
    AddRecords<T, R, R>(
        kind, field, member, std::move(members), [](R r) { return r; }, [](const R& r) -> const R& { return r; });
}

}  // namespace ui::fields
