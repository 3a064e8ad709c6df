#pragma once
// Native Android dialogs through the dialog plug-in ("com.tool.plugin.Dialogs").
// Button handlers of every dialog share one click handler list: one click
// (whatever its id) clears all registered handlers, also those of other
// dialogs, as the plug-in's single listener expects.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/android_java.h"

namespace Core {

class AlertDialog : public std::enable_shared_from_this<AlertDialog> {
public:
    static constexpr int THEME_TRADITIONAL = 1;
    static constexpr int THEME_HOLO_DARK = 2;
    static constexpr int THEME_HOLO_LIGHT = 3;
    static constexpr int THEME_DEVICE_DEFAULT_LIGHT = 4;
    static constexpr int THEME_DEVICE_DEFAULT_DARK = 5;
    static constexpr const char* btn_negetive_id = "1";
    static constexpr const char* btn_positive_id = "2";
    static constexpr const char* bg_cancel_id = "-1";
    static constexpr const char* kDialogsClass = "com.tool.plugin.Dialogs";
    static constexpr const char* kListenerInterface = "com.tool.plugin.Dialogs$onClickListener";

    using dialogOnClick = std::function<void()>;
    using onClick = std::function<void(const std::string& id)>;

    static std::shared_ptr<AlertDialog> NewDialog();

    AlertDialog& build(int theme);
    AlertDialog& setTitle(const std::string& title);
    AlertDialog& setIcon(const std::string& resourceId);
    AlertDialog& setMessage(const std::string& message);
    AlertDialog& setCancelable(bool cancelable);
    AlertDialog& setNegativeButton(const std::string& text, dialogOnClick handler);
    AlertDialog& setPositiveButton(const std::string& text, dialogOnClick handler);
    AlertDialog& setCancelListener(dialogOnClick handler);
    AlertDialog& show(bool checkCancel);
    AlertDialog& dismiss();

    // The listener proxy the plug-in calls with the clicked id.
    class onClickListner : public engine::android::AndroidJavaProxy {
    public:
        onClickListner() : AndroidJavaProxy(kListenerInterface) {}
        engine::android::JavaValue Invoke(std::string_view method,
                                          const std::vector<engine::android::JavaValue>& args) override;
        void onClick(const std::string& id);
    };

    // Runs every registered handler, in registration order, with the id.
    static void RaiseClick(const std::string& id);
    static size_t HandlerCount();

    engine::android::JavaObjectPtr Alert;

private:
    struct Handler {
        int id;
        onClick fn;
    };
    using HandlerList = std::vector<Handler>;
    static void AddHandler(const std::string& buttonId, dialogOnClick user, bool logClick);
    static void RemoveHandler(int id);
    // Shared by all dialogs. A change replaces the whole list under the lock;
    // a click runs a snapshot taken under it, so a handler may remove itself.
    static std::shared_ptr<const HandlerList> Handlers();
    static std::mutex handlerMutex;
    static std::shared_ptr<const HandlerList> onClickHandler;
    static std::atomic<int> nextHandlerId;
};

}  // namespace Core
