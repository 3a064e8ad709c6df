/*
 * Keeps one process-wide record of bridge traffic together with the scripted answers. Objects and
 * class handles turn their operations into JavaCall values and pass them to Dispatch, which
 * records them and then looks up a constructor failure or an answer by class and member. One mutex
 * guards this shared state, and it is not recursive, so code holding it must not create an object
 * or call another bridge function.
 */
#include "engine/android_java.h"

#include <map>
#include <mutex>

namespace engine::android {

namespace {
struct BridgeState {
    std::mutex mutex;
    std::vector<JavaCall> calls;
    std::map<std::pair<std::string, std::string>, JavaBridge::Answer> scripts;
    std::map<std::string, std::string> constructFailures;
    JavaObjectPtr activity;
    // Reset leaves this counter alone, so ids handed out before a reset are not repeated after it.
    int nextId = 1;
};
BridgeState& State() {
    static BridgeState s;
    return s;
}
}  // namespace

void JavaBridge::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.scripts.clear();
    s.constructFailures.clear();
    s.activity.reset();
}

// Returns a copy made under the lock, so callers can walk the records while further calls are
// being added.
std::vector<JavaCall> JavaBridge::Calls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.calls;
}

void JavaBridge::ClearCalls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.calls.clear();
}

std::vector<JavaCall> JavaBridge::CallsTo(std::string_view className, std::string_view method) {
    std::vector<JavaCall> out;
    for (auto& c : Calls()) {
        if (c.kind == JavaCall::Kind::Construct || c.kind == JavaCall::Kind::ClassHandle ||
            c.kind == JavaCall::Kind::Dispose)
            continue;
        // An empty method name matches any member of the class, field reads included.
        if (c.className == className && (method.empty() || c.method == method)) out.push_back(c);
    }
    return out;
}

std::vector<std::string> JavaBridge::CallNames() {
    std::vector<std::string> out;
    for (auto& c : Calls())
        if (c.kind == JavaCall::Kind::Call || c.kind == JavaCall::Kind::CallStatic)
            out.push_back(c.className + "." + c.method);
    return out;
}

void JavaBridge::Script(std::string className, std::string method, Answer answer) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.scripts[{std::move(className), std::move(method)}] = std::move(answer);
}

void JavaBridge::ScriptValue(std::string className, std::string method, JavaValue value) {
    // The value is captured once and returned on each call, so a scripted object pointer yields
    // the same object every time.
    Script(std::move(className), std::move(method), [value](const JavaCall&) { return value; });
}

void JavaBridge::ScriptThrow(std::string className, std::string method, std::string message) {
    Script(std::move(className), std::move(method),
           [message](const JavaCall&) -> JavaValue { throw AndroidJavaException(message); });
}

void JavaBridge::ScriptConstructThrow(std::string className, std::string message) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.constructFailures[std::move(className)] = std::move(message);
}

JavaObjectPtr JavaBridge::CurrentActivity() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.activity) return s.activity;
    }
    // The lock is released before this line because the object's constructor takes the same mutex
    // to get its id.
    auto a = AndroidJavaObject::Wrap(kActivityClass);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Another thread may have stored an activity in between; the first one stored wins and the
    // extra object is dropped.
    if (!s.activity) s.activity = a;
    return s.activity;
}

JavaValue JavaBridge::Dispatch(JavaCall call) {
    Answer answer;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // Recording comes before any answer or failure, so a call that throws still appears in the
        // records.
        s.calls.push_back(call);
        if (call.kind == JavaCall::Kind::Construct) {
            auto f = s.constructFailures.find(call.className);
            if (f != s.constructFailures.end()) throw AndroidJavaException(f->second);
            return {};
        }
        if (call.kind == JavaCall::Kind::ClassHandle || call.kind == JavaCall::Kind::Dispose) return {};
        auto it = s.scripts.find({call.className, call.method});
        if (it == s.scripts.end()) return {};
        // The answer is copied out so that it can run without the lock. A script may then make
        // bridge calls itself, or even replace its own entry, while it is running.
        answer = it->second;
    }
    return answer(call);
}

AndroidJavaObject::AndroidJavaObject(std::string className, bool isClassHandle)
    : className_(std::move(className)), isClassHandle_(isClassHandle) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    id_ = s.nextId++;
}

namespace {
// The base constructor is protected, which make_shared cannot reach; this type offers a public
// one.
struct PlainObject : AndroidJavaObject {
    explicit PlainObject(std::string c) : AndroidJavaObject(std::move(c), false) {}
};
}  // namespace

JavaObjectPtr AndroidJavaObject::Construct(std::string className, std::vector<JavaValue> args) {
    // The name is copied here because it is moved into the call record below.
    auto obj = std::make_shared<PlainObject>(className);
    JavaCall call;
    call.kind = JavaCall::Kind::Construct;
    call.className = std::move(className);
    call.args = std::move(args);
    call.objectId = obj->id();
    // A scripted constructor failure throws from here, so the caller gets no object, though the
    // Construct record remains and the id is used up.
    JavaBridge::Dispatch(std::move(call));
    return obj;
}

JavaObjectPtr AndroidJavaObject::Wrap(std::string className) { return std::make_shared<PlainObject>(std::move(className)); }

JavaValue AndroidJavaObject::Send(JavaCall::Kind kind, std::string_view member, std::vector<JavaValue> args) {
    // The check comes before dispatch, so a call on a disposed object throws without leaving a
    // record.
    if (disposed_) throw AndroidJavaException("call on a released Android object: " + className_);
    JavaCall call;
    call.kind = kind;
    call.className = className_;
    call.method = std::string(member);
    call.args = std::move(args);
    call.objectId = id_;
    return JavaBridge::Dispatch(std::move(call));
}

void AndroidJavaObject::Dispose() {
    if (disposed_) return;
    // Set before dispatching, so a repeated Dispose returns early and adds no second record.
    // Destruction does not call Dispose, so an object that is merely dropped leaves no Dispose
    // record.
    disposed_ = true;
    JavaCall call;
    call.kind = JavaCall::Kind::Dispose;
    call.className = className_;
    call.objectId = id_;
    JavaBridge::Dispatch(std::move(call));
}

AndroidJavaClass::AndroidJavaClass(std::string className) : AndroidJavaObject(std::move(className), true) {}

std::shared_ptr<AndroidJavaClass> AndroidJavaClass::Create(std::string className) {
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<AndroidJavaClass> c(new AndroidJavaClass(className));
    JavaCall call;
    call.kind = JavaCall::Kind::ClassHandle;
    call.className = std::move(className);
    call.objectId = c->id();
    JavaBridge::Dispatch(std::move(call));
    return c;
}

std::string JavaText(const JavaValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            // The bool branch must precede the arithmetic one, because bool counts as arithmetic
            // and true would come out as "1". Floating values use to_string's fixed six decimals,
            // so 1.5 becomes "1.500000".
            if constexpr (std::is_same_v<X, std::monostate>) return "null";
            else if constexpr (std::is_same_v<X, bool>) return x ? "true" : "false";
            else if constexpr (std::is_arithmetic_v<X>) return std::to_string(x);
            else if constexpr (std::is_same_v<X, std::string>) return x;
            else if constexpr (std::is_same_v<X, JavaBytes>) return "bytes[" + std::to_string(x.size()) + "]";
            else if constexpr (std::is_same_v<X, JavaInts>) return "ints[" + std::to_string(x.size()) + "]";
            else if constexpr (std::is_same_v<X, JavaStrings>) return "strings[" + std::to_string(x.size()) + "]";
            else if constexpr (std::is_same_v<X, JavaObjectPtr>) return x ? "object:" + x->className() : "null";
            else return x ? "proxy:" + x->interfaceName() : "null";
        },
        v);
}

}  // namespace engine::android
