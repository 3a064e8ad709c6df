#include "runtime/platform/alert_dialog.h"

#include <exception>

#include "engine/log_console.h"

namespace Core {

using engine::android::AndroidJavaObject;
using engine::android::JavaValue;

std::mutex AlertDialog::handlerMutex;
std::shared_ptr<const AlertDialog::HandlerList> AlertDialog::onClickHandler =
    std::make_shared<const AlertDialog::HandlerList>();
std::atomic<int> AlertDialog::nextHandlerId{1};

std::shared_ptr<AlertDialog> AlertDialog::NewDialog() {
    auto d = std::make_shared<AlertDialog>();
    d->Alert = AndroidJavaObject::New(kDialogsClass);
    return d;
}

AlertDialog& AlertDialog::build(int theme) {
    Alert->Call("AlertBuild", theme, std::make_shared<onClickListner>());
    return *this;
}
AlertDialog& AlertDialog::setTitle(const std::string& title) {
    Alert->Call("AlertSetTitle", title);
    return *this;
}
AlertDialog& AlertDialog::setIcon(const std::string& resourceId) {
    Alert->Call("AlertSetIcon", resourceId);
    return *this;
}
AlertDialog& AlertDialog::setMessage(const std::string& message) {
    Alert->Call("AlertSetMsg", message);
    return *this;
}
AlertDialog& AlertDialog::setCancelable(bool cancelable) {
    Alert->Call("AlertSetCancelable", cancelable);
    return *this;
}
AlertDialog& AlertDialog::setNegativeButton(const std::string& text, dialogOnClick handler) {
    Alert->Call("AlertSetNegativeButton", text, btn_negetive_id);
    AddHandler(btn_negetive_id, std::move(handler), true);
    return *this;
}
AlertDialog& AlertDialog::setPositiveButton(const std::string& text, dialogOnClick handler) {
    Alert->Call("AlertSetPositiveButton", text, btn_positive_id);
    AddHandler(btn_positive_id, std::move(handler), false);
    return *this;
}
AlertDialog& AlertDialog::setCancelListener(dialogOnClick handler) {
    AddHandler(bg_cancel_id, std::move(handler), false);
    return *this;
}
AlertDialog& AlertDialog::show(bool checkCancel) {
    if (checkCancel) {
        Alert->Call("ShowAlert", bg_cancel_id);
    } else {
        Alert->Call("ShowAlert", nullptr);
    }
    return *this;
}
AlertDialog& AlertDialog::dismiss() {
    Alert->Call("dismissAlert");
    return *this;
}

void AlertDialog::AddHandler(const std::string& buttonId, dialogOnClick user, bool logClick) {
    const int id = nextHandlerId.fetch_add(1);
    onClick fn = [id, buttonId, user = std::move(user), logClick](const std::string& clicked) {
        if (logClick) engine::LogConsole::Write(engine::LogType::Log, "Logs  AlertDialog.onClick id:  " + clicked);
        if (user && clicked == buttonId) user();
        RemoveHandler(id);
    };
    std::lock_guard<std::mutex> lock(handlerMutex);
    auto next = std::make_shared<HandlerList>(*onClickHandler);
    next->push_back({id, std::move(fn)});
    onClickHandler = std::move(next);
}

void AlertDialog::RemoveHandler(int id) {
    std::lock_guard<std::mutex> lock(handlerMutex);
    auto next = std::make_shared<HandlerList>();
    for (const auto& h : *onClickHandler)
        if (h.id != id) next->push_back(h);
    onClickHandler = std::move(next);
}

std::shared_ptr<const AlertDialog::HandlerList> AlertDialog::Handlers() {
    std::lock_guard<std::mutex> lock(handlerMutex);
    return onClickHandler;
}

void AlertDialog::RaiseClick(const std::string& id) {
    const auto snapshot = Handlers();
    for (const auto& h : *snapshot) {
        try {
            h.fn(id);
        } catch (const std::exception& e) {
            engine::LogConsole::Write(engine::LogType::Exception, std::string("AlertDialog click handler: ") + e.what());
            RemoveHandler(h.id);
        }
    }
}

size_t AlertDialog::HandlerCount() { return Handlers()->size(); }

void AlertDialog::onClickListner::onClick(const std::string& id) { RaiseClick(id); }

JavaValue AlertDialog::onClickListner::Invoke(std::string_view method, const std::vector<JavaValue>& args) {
    if (method == "onClick") {
        onClick(args.empty() ? std::string() : engine::android::FromJava<std::string>(args[0]));
        return {};
    }
    throw engine::android::AndroidJavaException("no method " + std::string(method) + " on " + interfaceName());
}

}  // namespace Core
