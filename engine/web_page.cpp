/*
 * Keeps one key-down and one key-up event for the whole process, each built on first use and
 * shared between callers.
 */
#include "engine/web_page.h"

namespace engine {

Event<const WebKeyEvent&>& WebPage::keyDown() {
    static Event<const WebKeyEvent&> e("WebPage.keyDown");
    return e;
}

Event<const WebKeyEvent&>& WebPage::keyUp() {
    static Event<const WebKeyEvent&> e("WebPage.keyUp");
    return e;
}

void WebPage::Reset() {
    keyDown().Clear();
    keyUp().Clear();
    fullScreen_ = false;
}

}  // namespace engine
