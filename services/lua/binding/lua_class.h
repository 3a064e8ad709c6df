#pragma once
// Offering native classes to Lua.
//
//     Lua::Class<Counter>(env, "Counter")
//         .Static("Create", [] { return std::make_shared<Counter>(); })
//         .Method("Add", &Counter::Add)
//         .Field("step", &Counter::step)
//         .Property("total", [](Counter* c) { return c->total(); });
//
// gives Lua CS.Counter.Create(), obj:Add(2), obj.step = 3, obj.total. A
// native object pushed as shared_ptr stays alive while Lua holds it and is
// released when Lua collects it; one pushed as a raw pointer is not owned.
// Static functions and static properties live in the class table under the
// root table ("CS" unless told otherwise). Instance methods, fields and
// properties are looked up in the object's metatable; Base<B>() makes the
// methods of an already bound base class work on T too.

#include <string>
#include <type_traits>
#include <utility>

#include "services/lua/binding/lua_call.h"

namespace Lua {

// Class tables of one bound class in one machine.
struct ClassTables {
    // Pushes (and makes, the first time in this machine) the class's
    // metatable; leaves it on top.
    static void PushMeta(lua_State* L, const ClassInfo* cls, const std::string& name);
    // The instance member tables kept in the metatable: methods, getters, setters.
    static void PushMembers(lua_State* L, const ClassInfo* cls, int which);
    // The class table root[name] with its static getters and setters.
    static void PushStatic(lua_State* L, const ClassInfo* cls, const std::string& name, const std::string& root);
    static void PushStaticMembers(lua_State* L, const ClassInfo* cls, int which);
    // Copies the base's members into the class's.
    static void CopyMembers(lua_State* L, const ClassInfo* base, const ClassInfo* cls);
    // Sets t[name] = native function for the table on top (raw).
    static void SetFunction(lua_State* L, const std::string& name, NativeFunction fn);

    enum : int { Methods = 1, Getters = 2, Setters = 3 };
};

template <class T>
class Class {
public:
    Class(const Env& env, std::string name, std::string root = "CS")
        : L_(CheckedState(env.Core())), name_(std::move(name)), root_(std::move(root)) {
        ClassInfo& info = InfoOf<T>();
        if (info.name.empty()) info.name = name_;
        StackGuard g(L_);
        ClassTables::PushMeta(L_, &info, name_);
        ClassTables::PushStatic(L_, &info, name_, root_);
    }

    template <class B>
    Class& Base() {
        static_assert(std::is_base_of_v<B, T>);
        ClassInfo& info = InfoOf<T>();
        const ClassInfo* base = &InfoOf<B>();
        bool known = false;
        for (const auto& b : info.bases) known = known || b.info == base;
        if (!known) info.bases.push_back({base, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
        StackGuard g(L_);
        ClassTables::CopyMembers(L_, base, &info);
        return *this;
    }

    // Member function pointers, or callables taking T* first; several make overloads.
    template <class... F>
    Class& Method(const std::string& name, F... f) {
        Add(ClassTables::Methods, name, MakeNativeFunction(name_ + ":" + name, AdaptMethod(std::move(f))...));
        return *this;
    }

    template <class... F>
    Class& Static(const std::string& name, F... f) {
        StackGuard g(L_);
        ClassTables::PushStatic(L_, &InfoOf<T>(), name_, root_);
        ClassTables::SetFunction(L_, name, MakeNativeFunction(name_ + "." + name, std::move(f)...));
        return *this;
    }

    // A data member (of T or of a base) read and written from Lua.
    template <class M, class C>
    Class& Field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "a member of another class");
        Add(ClassTables::Getters, name, MakeNativeFunction(name_ + "." + name, [member](T* self) -> M {
                return Self(self)->*member;
            }));
        Add(ClassTables::Setters, name, MakeNativeFunction(name_ + "." + name, [member](T* self, M value) {
                Self(self)->*member = std::move(value);
            }));
        return *this;
    }

    // get(T*) -> V, and optionally set(T*, V).
    template <class G, class S = std::nullptr_t>
    Class& Property(const std::string& name, G get, S set = nullptr) {
        Add(ClassTables::Getters, name, MakeNativeFunction(name_ + "." + name, std::move(get)));
        if constexpr (!std::is_null_pointer_v<S>)
            Add(ClassTables::Setters, name, MakeNativeFunction(name_ + "." + name, std::move(set)));
        return *this;
    }

    // get() -> V, and optionally set(V), on the class table.
    template <class G, class S = std::nullptr_t>
    Class& StaticProperty(const std::string& name, G get, S set = nullptr) {
        AddStatic(ClassTables::Getters, name, MakeNativeFunction(name_ + "." + name, std::move(get)));
        if constexpr (!std::is_null_pointer_v<S>)
            AddStatic(ClassTables::Setters, name, MakeNativeFunction(name_ + "." + name, std::move(set)));
        return *this;
    }

private:
    static T* Self(T* self) {
        if (!self) throw LuaException("called without its object (use ':')");
        return self;
    }

    template <class R, class C, class... A>
    static auto WrapMember(R (C::*f)(A...)) {
        return [f](T* self, A... a) -> R { return (Self(self)->*f)(std::forward<A>(a)...); };
    }
    template <class R, class C, class... A>
    static auto WrapMember(R (C::*f)(A...) const) {
        return [f](T* self, A... a) -> R { return (Self(self)->*f)(std::forward<A>(a)...); };
    }
    template <class R, class C, class... A>
    static auto WrapMember(R (C::*f)(A...) noexcept) {
        return [f](T* self, A... a) -> R { return (Self(self)->*f)(std::forward<A>(a)...); };
    }
    template <class R, class C, class... A>
    static auto WrapMember(R (C::*f)(A...) const noexcept) {
        return [f](T* self, A... a) -> R { return (Self(self)->*f)(std::forward<A>(a)...); };
    }
    template <class F>
    static auto AdaptMethod(F f) {
        if constexpr (std::is_member_function_pointer_v<F>)
            return WrapMember(f);
        else
            return f;
    }

    void Add(int which, const std::string& name, NativeFunction fn) {
        StackGuard g(L_);
        ClassTables::PushMembers(L_, &InfoOf<T>(), which);
        ClassTables::SetFunction(L_, name, std::move(fn));
    }
    void AddStatic(int which, const std::string& name, NativeFunction fn) {
        StackGuard g(L_);
        ClassTables::PushStaticMembers(L_, &InfoOf<T>(), which);
        ClassTables::SetFunction(L_, name, std::move(fn));
    }

    lua_State* L_;
    std::string name_;
    std::string root_;
};

}  // namespace Lua
