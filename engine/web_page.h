#pragma once
// What a web build sees of its page and of the UI documents' text fields,
// headless: the page's key events (raised by the host or a test), its
// full-screen switch, text fields with their change and end-of-edit events,
// and the web input handler a field needs for the page's text entry.
// Main thread.

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"

namespace engine {

struct WebKeyEvent {
    std::string key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

class WebPage {
public:
    static Event<const WebKeyEvent&>& keyDown();
    static Event<const WebKeyEvent&>& keyUp();
    static void SetFullScreen(bool on) { fullScreen_ = on; }
    static bool fullScreen() { return fullScreen_; }
    // Forgets the listeners and leaves full screen.
    static void Reset();

private:
    static inline bool fullScreen_ = false;
};

class TextField {
public:
    explicit TextField(std::string name) : name(std::move(name)) {}
    const std::string name;
    std::string value;
    Event<const std::string&> valueChanged{"TextField.valueChanged"};
    Event<const std::string&> endEdit{"TextField.endEdit"};
    // Typing: the new text, then its change event.
    void SetValue(std::string text) {
        value = std::move(text);
        valueChanged.Invoke(value);
    }
    void EndEdit() { endEdit.Invoke(value); }
    // Whether the page's text entry reaches the field.
    bool hasWebInputHandler = false;
};

// A UI document: the text fields of its tree, in tree order.
class UIDocument : public Component {
public:
    std::vector<std::shared_ptr<TextField>> textFields;
};

// Lets the page's text entry reach a field.
class WebInputHandler {
public:
    static void Add(TextField& field) { field.hasWebInputHandler = true; }
};

}  // namespace engine
