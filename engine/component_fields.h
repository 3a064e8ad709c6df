#pragma once
// Fields of registered component kinds that content may set on a template
// node ("fields": {"Kind": {"field": value}}), and that engine::Instantiate
// carries over to a copy of a component it had to make anew.
//
// The value's form follows the member's type:
//   int / float / bool / text    a JSON number, flag or text (int64_t whole; uint64_t: 0 or more)
//   an enum                      its number
//   Color                        [r, g, b] or [r, g, b, a], each 0..255
//   Vector2 / Vector3 / Vector4  [x, y] / [x, y, z] / [x, y, z, w]
//   AnimationCurve               a list of keys, each [time, value] or
//                                [time, value, in tangent, out tangent]
//   texture, material            the asset's name: a texture or a material
//                                of that name, shared by the tree's copies
//   sprite                       a sprite's name, looked up in the installed
//                                sprite source when the tree is built
//   GameObject*, Transform*,     a path of node names from the template's
//   a component pointer, or an   root ("" the root itself, "a/b" below it);
//   ObjectRef of one             a component is the node's of that type
//   std::vector of any of these  a list of such values (std::array: exactly
//                                as many)
// A reference into the template is pointed at the same node of a copy.
// Registration is done at start-up on the main thread; lookups are main
// thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation_curve.h"
#include "engine/color.h"
#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/vector.h"

namespace engine {

using SpriteRef = std::shared_ptr<const Sprite>;

// What a field's value may name while a tree is built or copied.
struct FieldContext {
    // The node at a path from the template's root; null when there is none.
    std::function<GameObject*(std::string_view path)> node;
    // The sprite of a name; null when unknown.
    std::function<SpriteRef(std::string_view name)> sprite;
    // Original object to its copy (Instantiate); empty while building.
    const std::unordered_map<const GameObject*, GameObject*>* copies = nullptr;

    GameObject* Remap(GameObject* go) const;
};

struct ComponentField {
    // Throws std::runtime_error saying what is wrong with a value's form;
    // nodes(path) tells whether the template has a node at a path, sprites
    // whether a sprite name is known (null: any name).
    std::function<void(const nlohmann::json&, const std::function<bool(std::string_view)>& nodes,
                       const std::function<bool(std::string_view)>& sprites)>
        check;
    // Sets a checked value; throws std::runtime_error for a name that does
    // not resolve.
    std::function<void(Component&, const nlohmann::json&, const FieldContext&)> apply;
    // Copies the member from one component to another of the same kind.
    std::function<void(const Component& from, Component& to, const FieldContext&)> copy;
};

// Sprites by name for the trees being built: content installs its own.
class TreeSprites {
public:
    using Source = std::function<SpriteRef(std::string_view name)>;
    static void Install(Source source);
    static SpriteRef Find(std::string_view name);
};

class ComponentFields {
public:
    static void Register(const std::string& kind, const std::string& field, ComponentField binding);
    // Null when the kind has no such field.
    static const ComponentField* Find(std::string_view kind, std::string_view field);
    // Every field of a kind, by name (empty for none).
    static const std::map<std::string, ComponentField, std::less<>>& Of(std::string_view kind);
    // Moves on with every registration, so that an answer of Of kept by a
    // caller can be known to be still current.
    static uint64_t Generation();

    template <class T, class M>
    static void Add(const std::string& kind, const std::string& field, M T::*member);
    // A field set on the kind's own class T, the member possibly one of a
    // base (several kinds share a base's fields this way).
    template <class T, class M, class B>
    static void AddOf(const std::string& kind, const std::string& field, M B::*member) {
        Add<T, M>(kind, field, static_cast<M T::*>(member));
    }
};

namespace field_detail {

[[noreturn]] inline void Fail(const std::string& what) { throw std::runtime_error(what); }

// A number of type N, finite and inside its range; fails naming the value.
template <class N = float>
N Number(const nlohmann::json& v) {
    N out{};
    if (std::string why; !JsonNumber(v, out, why)) Fail(why);
    return out;
}

template <class M, class = void>
struct Codec;

template <>
struct Codec<int32_t> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        Number<int32_t>(v);
    }
    static int32_t read(const nlohmann::json& v, const FieldContext&) { return Number<int32_t>(v); }
    static int32_t copy(int32_t v, const FieldContext&) { return v; }
};
template <>
struct Codec<int16_t> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        Number<int16_t>(v);
    }
    static int16_t read(const nlohmann::json& v, const FieldContext&) { return Number<int16_t>(v); }
    static int16_t copy(int16_t v, const FieldContext&) { return v; }
};
template <>
struct Codec<int64_t> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        Number<int64_t>(v);
    }
    static int64_t read(const nlohmann::json& v, const FieldContext&) { return Number<int64_t>(v); }
    static int64_t copy(int64_t v, const FieldContext&) { return v; }
};
template <>
struct Codec<uint64_t> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        Number<uint64_t>(v);
    }
    static uint64_t read(const nlohmann::json& v, const FieldContext&) { return Number<uint64_t>(v); }
    static uint64_t copy(uint64_t v, const FieldContext&) { return v; }
};
template <>
struct Codec<float> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        Number(v);
    }
    static float read(const nlohmann::json& v, const FieldContext&) { return Number(v); }
    static float copy(float v, const FieldContext&) { return v; }
};
template <>
struct Codec<bool> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_boolean()) Fail("not a flag");
    }
    static bool read(const nlohmann::json& v, const FieldContext&) { return v.get<bool>(); }
    static bool copy(bool v, const FieldContext&) { return v; }
};
template <>
struct Codec<std::string> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_string()) Fail("not a text");
    }
    static std::string read(const nlohmann::json& v, const FieldContext&) { return v.get<std::string>(); }
    static std::string copy(const std::string& v, const FieldContext&) { return v; }
};
template <>
struct Codec<Color> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail("not a colour of 3 or 4 numbers");
        for (const auto& c : v)
            if (const float n = Number(c); n < 0 || n > 255) Fail("colour value not within 0..255");
    }
    static Color read(const nlohmann::json& v, const FieldContext&) {
        return {Number(v[0]) / 255.0f, Number(v[1]) / 255.0f, Number(v[2]) / 255.0f,
                v.size() == 4 ? Number(v[3]) / 255.0f : 1.0f};
    }
    static Color copy(Color v, const FieldContext&) { return v; }
};
template <>
struct Codec<Vector3> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_array() || v.size() != 3) Fail("not 3 numbers");
        for (const auto& c : v) Number(c);
    }
    static Vector3 read(const nlohmann::json& v, const FieldContext&) {
        return {Number(v[0]), Number(v[1]), Number(v[2])};
    }
    static Vector3 copy(Vector3 v, const FieldContext&) { return v; }
};
template <>
struct Codec<Vector4> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_array() || v.size() != 4) Fail("not 4 numbers");
        for (const auto& c : v) Number(c);
    }
    static Vector4 read(const nlohmann::json& v, const FieldContext&) {
        return {Number(v[0]), Number(v[1]), Number(v[2]), Number(v[3])};
    }
    static Vector4 copy(Vector4 v, const FieldContext&) { return v; }
};
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        Number<U>(v);
    }
    static E read(const nlohmann::json& v, const FieldContext&) { return static_cast<E>(Number<U>(v)); }
    static E copy(E v, const FieldContext&) { return v; }
};
template <>
struct Codec<AnimationCurve> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_array()) Fail("not a list of keys");
        for (const auto& k : v) {
            if (!k.is_array() || (k.size() != 2 && k.size() != 4)) Fail("a key not [time, value] or [time, value, in, out]");
            for (const auto& n : k) Number(n);
        }
    }
    static AnimationCurve read(const nlohmann::json& v, const FieldContext&) {
        std::vector<Keyframe> keys;
        for (const auto& k : v)
            keys.emplace_back(Number(k[0]), Number(k[1]), k.size() == 4 ? Number(k[2]) : 0.0f,
                              k.size() == 4 ? Number(k[3]) : 0.0f);
        return AnimationCurve(std::move(keys));
    }
    static AnimationCurve copy(const AnimationCurve& v, const FieldContext&) { return v; }
};
// Assets named in a template: one object per value read, shared by copies.
template <class A>
struct NamedAssetCodec {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) Fail("not an asset name");
    }
    template <class P>
    static P read(const nlohmann::json& v, const FieldContext&) {
        return std::make_shared<A>(v.get<std::string>());
    }
};
template <>
struct Codec<std::shared_ptr<const Texture>> : NamedAssetCodec<Texture> {
    static std::shared_ptr<const Texture> read(const nlohmann::json& v, const FieldContext& c) {
        return NamedAssetCodec<Texture>::read<std::shared_ptr<const Texture>>(v, c);
    }
    static std::shared_ptr<const Texture> copy(const std::shared_ptr<const Texture>& v, const FieldContext&) { return v; }
};
template <>
struct Codec<std::shared_ptr<Material>> : NamedAssetCodec<Material> {
    static std::shared_ptr<Material> read(const nlohmann::json& v, const FieldContext& c) {
        return NamedAssetCodec<Material>::read<std::shared_ptr<Material>>(v, c);
    }
    static std::shared_ptr<Material> copy(const std::shared_ptr<Material>& v, const FieldContext&) { return v; }
};
template <>
struct Codec<Vector2> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S&) {
        if (!v.is_array() || v.size() != 2) Fail("not 2 numbers");
        for (const auto& c : v) Number(c);
    }
    static Vector2 read(const nlohmann::json& v, const FieldContext&) { return {Number(v[0]), Number(v[1])}; }
    static Vector2 copy(Vector2 v, const FieldContext&) { return v; }
};
template <>
struct Codec<SpriteRef> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N&, const S& sprites) {
        if (!v.is_string()) Fail("not a sprite name");
        if (sprites && !sprites(v.get<std::string>())) Fail("no sprite \"" + v.get<std::string>() + "\"");
    }
    static SpriteRef read(const nlohmann::json& v, const FieldContext& ctx) {
        SpriteRef s = ctx.sprite ? ctx.sprite(v.get<std::string>()) : nullptr;
        if (!s) Fail("no sprite \"" + v.get<std::string>() + "\"");
        return s;
    }
    static SpriteRef copy(const SpriteRef& v, const FieldContext&) { return v; }
};

// A node, its transform or one of its components.
template <class P>
struct Codec<P*, std::enable_if_t<std::is_base_of_v<Object, P> || std::is_same_v<P, Transform>>> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S&) {
        if (!v.is_string()) Fail("not a node path");
        if (!nodes(v.get<std::string>())) Fail("no node \"" + v.get<std::string>() + "\" in the template");
    }
    static P* of(GameObject* go) {
        if (go == nullptr) return nullptr;
        if constexpr (std::is_same_v<P, GameObject>)
            return go;
        else if constexpr (std::is_same_v<P, Transform>)
            return go->transform();
        else
            return go->GetComponent<P>();
    }
    static GameObject* owner(P* p) {
        if (p == nullptr) return nullptr;
        if constexpr (std::is_same_v<P, GameObject>)
            return p;
        else
            return p->gameObject();
    }
    static P* read(const nlohmann::json& v, const FieldContext& ctx) {
        GameObject* go = ctx.node ? ctx.node(v.get<std::string>()) : nullptr;
        if (go == nullptr) Fail("no node \"" + v.get<std::string>() + "\" in the template");
        P* p = of(go);
        if (p == nullptr) Fail("node \"" + v.get<std::string>() + "\" has no component of the field's type");
        return p;
    }
    static P* copy(P* v, const FieldContext& ctx) {
        GameObject* go = owner(v);
        GameObject* to = ctx.Remap(go);
        return to == go ? v : of(to);
    }
};

// A node reference that reads empty once its object is destroyed.
template <class P>
struct Codec<ObjectRef<P>> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        Codec<P*>::check(v, nodes, sprites);
    }
    static ObjectRef<P> read(const nlohmann::json& v, const FieldContext& ctx) { return ObjectRef<P>(Codec<P*>::read(v, ctx)); }
    static ObjectRef<P> copy(const ObjectRef<P>& v, const FieldContext& ctx) { return ObjectRef<P>(Codec<P*>::copy(v.get(), ctx)); }
};

template <class E>
struct Codec<std::vector<E>> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        if (!v.is_array()) Fail("not a list");
        for (size_t i = 0; i < v.size(); ++i) {
            try {
                Codec<E>::check(v[i], nodes, sprites);
            } catch (const std::runtime_error& e) {
                Fail("[" + std::to_string(i) + "] " + e.what());
            }
        }
    }
    static std::vector<E> read(const nlohmann::json& v, const FieldContext& ctx) {
        std::vector<E> out;
        for (const auto& e : v) out.push_back(Codec<E>::read(e, ctx));
        return out;
    }
    static std::vector<E> copy(const std::vector<E>& v, const FieldContext& ctx) {
        std::vector<E> out;
        for (const auto& e : v) out.push_back(Codec<E>::copy(e, ctx));
        return out;
    }
};

template <class E, size_t Count>
struct Codec<std::array<E, Count>> {
    template <class N, class S>
    static void check(const nlohmann::json& v, const N& nodes, const S& sprites) {
        if (!v.is_array() || v.size() != Count) Fail("not a list of " + std::to_string(Count));
        Codec<std::vector<E>>::check(v, nodes, sprites);
    }
    static std::array<E, Count> read(const nlohmann::json& v, const FieldContext& ctx) {
        std::array<E, Count> out{};
        for (size_t i = 0; i < Count; ++i) out[i] = Codec<E>::read(v[i], ctx);
        return out;
    }
    static std::array<E, Count> copy(const std::array<E, Count>& v, const FieldContext& ctx) {
        std::array<E, Count> out{};
        for (size_t i = 0; i < Count; ++i) out[i] = Codec<E>::copy(v[i], ctx);
        return out;
    }
};

}  // namespace field_detail

template <class T, class M>
void ComponentFields::Add(const std::string& kind, const std::string& field, M T::*member) {
    using C = field_detail::Codec<std::remove_cv_t<M>>;
    ComponentField b;
    b.check = [](const nlohmann::json& v, const std::function<bool(std::string_view)>& nodes,
                 const std::function<bool(std::string_view)>& sprites) { C::check(v, nodes, sprites); };
    b.apply = [member](Component& c, const nlohmann::json& v, const FieldContext& ctx) {
        if (auto* t = dynamic_cast<T*>(&c)) t->*member = C::read(v, ctx);
    };
    b.copy = [member](const Component& from, Component& to, const FieldContext& ctx) {
        const auto* f = dynamic_cast<const T*>(&from);
        auto* t = dynamic_cast<T*>(&to);
        if (f != nullptr && t != nullptr) t->*member = C::copy(f->*member, ctx);
    };
    Register(kind, field, std::move(b));
}

}  // namespace engine
