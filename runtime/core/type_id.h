#pragma once
// Type objects: what the registry and the Lua side know of a type without
// reflection. TypeId::Of<T>() names any type; a service type (one deriving
// from SingletonInstanceBase with a public parameterless constructor) can be
// created from its TypeId. Every type named once through Of<T>() can be found
// again by its full name ("Global.MainThreadTaskManager"), as Lua passes it.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "runtime/core/singleton_instance_base.h"

namespace Global {

namespace detail {
struct TypeRecord {
    std::string name;
    bool isService = false;
    std::shared_ptr<SingletonInstanceBase> (*create)() = nullptr;
};
std::string DemangledName(const std::type_info& info);
void IndexType(const TypeRecord* record);
}  // namespace detail

class TypeId {
public:
    TypeId() = default;

    template <class T>
    static TypeId Of() {
        static const detail::TypeRecord* record = [] {
            auto* r = new detail::TypeRecord;  // lives for the whole run
            r->name = detail::DemangledName(typeid(T));
            if constexpr (std::is_base_of_v<SingletonInstanceBase, T>) {
                r->isService = true;
                if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
                    r->create = []() -> std::shared_ptr<SingletonInstanceBase> { return std::make_shared<T>(); };
            }
            detail::IndexType(r);
            return r;
        }();
        return TypeId(record);
    }

    // A type named before through Of<T>(), by its full name; empty when unknown.
    static TypeId Find(std::string_view fullName);

    bool IsValid() const { return record_ != nullptr; }
    explicit operator bool() const { return IsValid(); }
    // Full name with '.' between namespaces, as the scripts spell it.
    std::string_view Name() const { return record_ ? std::string_view(record_->name) : std::string_view(); }
    // Derives from SingletonInstanceBase.
    bool IsService() const { return record_ && record_->isService; }
    bool HasParameterlessConstructor() const { return record_ && record_->create; }
    // A new service made by its parameterless constructor. Throws
    // MissingMethodException when the type has none, InvalidCastException when
    // it is not a service type.
    std::shared_ptr<SingletonInstanceBase> CreateService() const;

    friend bool operator==(TypeId a, TypeId b) { return a.record_ == b.record_; }
    friend bool operator!=(TypeId a, TypeId b) { return a.record_ != b.record_; }
    size_t Hash() const { return std::hash<const void*>()(record_); }

private:
    explicit TypeId(const detail::TypeRecord* r) : record_(r) {}
    const detail::TypeRecord* record_ = nullptr;
};

}  // namespace Global

template <>
struct std::hash<Global::TypeId> {
    size_t operator()(Global::TypeId t) const noexcept { return t.Hash(); }
};
