#pragma once
// The engine's bridge to Android classes, headless: objects and class
// handles by class name, instance and static calls with typed results, field
// reads, and proxies through which "Android" calls back into the core.
//
// There is no Android here. Every bridge operation is recorded in order
// (class, method, arguments) and answered by what a test scripted for that
// class and method; an unscripted call answers null (0, false, empty text,
// null bytes or object). A scripted failure surfaces as AndroidJavaException,
// as a failing Android call would.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine::android {

class AndroidJavaObject;
class AndroidJavaProxy;
using JavaObjectPtr = std::shared_ptr<AndroidJavaObject>;
using JavaProxyPtr = std::shared_ptr<AndroidJavaProxy>;
using JavaBytes = std::vector<uint8_t>;
// An int[] answer.
using JavaInts = std::vector<int32_t>;
// A String[] argument.
using JavaStrings = std::vector<std::string>;

using JavaValue = std::variant<std::monostate, bool, int8_t, int32_t, uint32_t, int64_t, float, double, std::string,
                               JavaBytes, JavaObjectPtr, JavaProxyPtr, JavaInts, JavaStrings>;

class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct JavaCall {
    enum class Kind { Construct, ClassHandle, Call, CallStatic, Get, GetStatic, Dispose };
    Kind kind = Kind::Call;
    std::string className;
    std::string method;  // method or field name; empty for Construct/ClassHandle/Dispose
    std::vector<JavaValue> args;
    int objectId = 0;  // the object called on (0 for class handles' statics)
};

class JavaBridge {
public:
    using Answer = std::function<JavaValue(const JavaCall&)>;

    // Forgets every record and script, and the cached activity.
    static void Reset();
    static std::vector<JavaCall> Calls();
    // Calls of kinds Call/CallStatic/Get/GetStatic to one class (and method).
    static std::vector<JavaCall> CallsTo(std::string_view className, std::string_view method = {});
    // Method names of every Call/CallStatic in order, as "Class.method".
    static std::vector<std::string> CallNames();
    static void ClearCalls();

    // Answers for calls (and field reads) of one class and member; a later
    // script for the same pair replaces the earlier one.
    static void Script(std::string className, std::string method, Answer answer);
    static void ScriptValue(std::string className, std::string method, JavaValue value);
    static void ScriptThrow(std::string className, std::string method, std::string message);
    // Answers of constructors of a class: Construct calls with this class fail.
    static void ScriptConstructThrow(std::string className, std::string message);

    // The activity of the running player (the engine's current activity).
    static constexpr const char* kActivityClass = "com.tessily.app.GameActivity";
    static JavaObjectPtr CurrentActivity();

    // Records the call and returns the scripted answer.
    static JavaValue Dispatch(JavaCall call);
};

// Conversion of an answer to the result type the caller asked for.
template <class R>
R FromJava(const JavaValue& v);

class AndroidJavaObject : public std::enable_shared_from_this<AndroidJavaObject> {
public:
    virtual ~AndroidJavaObject() = default;

    // A new Android object of the class (recorded as Construct).
    template <class... A>
    static JavaObjectPtr New(std::string className, A&&... args) {
        return Construct(std::move(className), {ToJava(std::forward<A>(args))...});
    }
    static JavaObjectPtr Construct(std::string className, std::vector<JavaValue> args);
    // An object the Android side handed over (no Construct record).
    static JavaObjectPtr Wrap(std::string className);

    const std::string& className() const { return className_; }
    int id() const { return id_; }
    bool disposed() const { return disposed_; }

    template <class R = void, class... A>
    R Call(std::string_view method, A&&... args) {
        return Invoke<R>(JavaCall::Kind::Call, method, {ToJava(std::forward<A>(args))...});
    }
    template <class R = void, class... A>
    R CallStatic(std::string_view method, A&&... args) {
        return Invoke<R>(JavaCall::Kind::CallStatic, method, {ToJava(std::forward<A>(args))...});
    }
    template <class R>
    R Get(std::string_view field) {
        return Invoke<R>(JavaCall::Kind::Get, field, {});
    }
    template <class R>
    R GetStatic(std::string_view field) {
        return Invoke<R>(JavaCall::Kind::GetStatic, field, {});
    }
    // Releases the Android reference (recorded once).
    void Dispose();

    template <class T>
    static JavaValue ToJava(T&& v) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, JavaValue>) return v;
        else if constexpr (std::is_same_v<D, bool>) return JavaValue(v);
        else if constexpr (std::is_same_v<D, uint8_t> || std::is_same_v<D, int8_t>) return JavaValue(static_cast<int8_t>(v));
        else if constexpr (std::is_same_v<D, uint32_t>) return JavaValue(v);
        else if constexpr (std::is_same_v<D, int64_t> || std::is_same_v<D, long long>) return JavaValue(static_cast<int64_t>(v));
        else if constexpr (std::is_integral_v<D>) return JavaValue(static_cast<int32_t>(v));
        else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) return JavaValue(v);
        else if constexpr (std::is_same_v<D, std::nullptr_t>) return JavaValue(std::monostate{});
        else if constexpr (std::is_convertible_v<D, std::string_view>) return JavaValue(std::string(std::string_view(v)));
        else if constexpr (std::is_same_v<D, std::optional<std::string>>) {
            return v ? JavaValue(*v) : JavaValue(std::monostate{});
        } else if constexpr (std::is_same_v<D, JavaBytes>) return JavaValue(v);
        else if constexpr (std::is_same_v<D, JavaInts>) return JavaValue(v);
        else if constexpr (std::is_same_v<D, JavaStrings>) return JavaValue(v);
        else if constexpr (std::is_convertible_v<D, JavaObjectPtr>) return JavaValue(JavaObjectPtr(v));
        else if constexpr (std::is_convertible_v<D, JavaProxyPtr>) return JavaValue(JavaProxyPtr(v));
        else static_assert(sizeof(D) == 0, "type cannot cross the Android bridge");
    }

    // True for the handles of classes (static members only).
    bool isClassHandle() const { return isClassHandle_; }

protected:
    AndroidJavaObject(std::string className, bool isClassHandle);

private:
    template <class R>
    R Invoke(JavaCall::Kind kind, std::string_view member, std::vector<JavaValue> args) {
        JavaValue v = Send(kind, member, std::move(args));
        if constexpr (!std::is_void_v<R>) return FromJava<R>(v);
    }
    JavaValue Send(JavaCall::Kind kind, std::string_view member, std::vector<JavaValue> args);

    std::string className_;
    int id_;
    bool isClassHandle_;
    bool disposed_ = false;
};

// A handle to a class, for its static members (recorded as ClassHandle).
class AndroidJavaClass : public AndroidJavaObject {
public:
    static std::shared_ptr<AndroidJavaClass> Create(std::string className);

private:
    explicit AndroidJavaClass(std::string className);
};

// A core object implementing an Android interface; the Android side calls
// its methods by name (tests do so with Invoke).
class AndroidJavaProxy : public std::enable_shared_from_this<AndroidJavaProxy> {
public:
    explicit AndroidJavaProxy(std::string interfaceName) : interfaceName_(std::move(interfaceName)) {}
    virtual ~AndroidJavaProxy() = default;
    const std::string& interfaceName() const { return interfaceName_; }
    // Called from the Android side; unknown methods throw AndroidJavaException.
    virtual JavaValue Invoke(std::string_view method, const std::vector<JavaValue>& args) = 0;

private:
    std::string interfaceName_;
};

template <class R>
R FromJava(const JavaValue& v) {
    if constexpr (std::is_same_v<R, JavaValue>) {
        return v;
    } else if constexpr (std::is_same_v<R, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return *b;
        return false;
    } else if constexpr (std::is_arithmetic_v<R>) {
        return std::visit(
            [](const auto& x) -> R {
                using X = std::decay_t<decltype(x)>;
                if constexpr (std::is_arithmetic_v<X>) return static_cast<R>(x);
                else return R{};
            },
            v);
    } else if constexpr (std::is_same_v<R, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return {};
    } else if constexpr (std::is_same_v<R, std::optional<std::string>>) {
        if (auto* s = std::get_if<std::string>(&v)) return *s;
        return std::nullopt;
    } else if constexpr (std::is_same_v<R, std::optional<JavaBytes>>) {
        if (auto* b = std::get_if<JavaBytes>(&v)) return *b;
        return std::nullopt;
    } else if constexpr (std::is_same_v<R, JavaInts>) {
        if (auto* a = std::get_if<JavaInts>(&v)) return *a;
        return {};
    } else if constexpr (std::is_same_v<R, JavaStrings>) {
        if (auto* a = std::get_if<JavaStrings>(&v)) return *a;
        return {};
    } else if constexpr (std::is_same_v<R, JavaObjectPtr>) {
        if (auto* o = std::get_if<JavaObjectPtr>(&v)) return *o;
        return nullptr;
    } else {
        static_assert(sizeof(R) == 0, "result type cannot cross the Android bridge");
    }
}

// Argument helpers for tests reading the records.
std::string JavaText(const JavaValue& v);  // text, or "null"/the number as text

}  // namespace engine::android
