#pragma once
// A text with tappable links, written "<link=" name ">" shown text
// "</link>": drawn without the link tags (link texts blue unless turned off),
// with the on-screen boxes of each link's characters (one per line a link
// covers), and a tap inside a box hands the link's name to the listeners.
// The name is an opaque id: nothing here opens it as an address.

#include <functional>
#include <string>
#include <vector>

#include "engine/event_system.h"
#include "engine/ui_event.h"
#include "engine/ui_graphics.h"
#include "engine/vector.h"

struct HyperlinkInfo {
    int32_t startIndex = 0;
    int32_t endIndex = 0;
    std::string name;
    std::vector<engine::Rect> boxes;
    std::vector<int32_t> linefeedIndexList;
};

class HyperlinkText : public engine::Text, public engine::IPointerClickHandler {
public:
    using HrefClickEvent = engine::UIEvent<std::string>;

    bool setHyperColor = true;
    std::function<void(const std::string&)> onHrefClickAction;

    HrefClickEvent& onHrefClick() { return m_OnHrefClick; }
    const HrefClickEvent& onHrefClick() const { return m_OnHrefClick; }
    const std::string& GetHyperlinkInfo() const { return text; }
    const std::vector<HyperlinkInfo>& hrefInfos() const { return m_HrefInfos; }
    const std::string& outputText() const { return m_OutputText; }

    void SetVerticesDirty() override;
    // The text to draw; rebuilds the link list.
    virtual std::string GetOutputText(const std::string& outputText);
    void OnPointerClick(engine::PointerEventData& eventData) override;
    std::unique_ptr<engine::Component> CloneComponent() const override;

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
    const std::string& TextToDraw() const override { return m_OutputText; }

private:
    std::string m_OutputText;
    std::string m_source;  // the text m_OutputText was made from
    std::vector<HyperlinkInfo> m_HrefInfos;
    HrefClickEvent m_OnHrefClick;
};
