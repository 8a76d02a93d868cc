#pragma once
// The side bar of a window: a column of topics, each a title with a disclosure button
// and a list of links that run the parent's commands of the same ids, laid over a
// painted gradient with a light panel behind each topic. Which topics are open
// survives restarts in the user's settings ("ExplorerBar<id>" / "Topic<i>"). Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gui/LDisclosureButton.h"
#include "framework/gui/LEBThemeManager.h"
#include "framework/gui/LEmbeddedWindow.h"
#include "framework/gui/LMouseHandler.h"
#include "framework/gui/LWindowBackgroundPainter.h"

class LExplorerBar : public LEmbeddedWindow, public LWindowBackgroundPainter, public LMouseHandler {
public:
    struct Link {
        int topic;
        int command;
        const char* text;  // null ends the table
    };
    struct Item {
        char text[260];
        int id;
        bool visible = true;
        int colourShown = -1;  // 0 link blue, 1 black (hot); -1 not set yet
    };
    struct Topic {
        int disclosureId;
        int titleId;
        std::vector<Item> items;
        bool visible = true;
        std::unique_ptr<LDisclosureButton> disclosure;
    };

    LExplorerBar() : LEmbeddedWindow(false, true) {}
    ~LExplorerBar() override;
    using LEmbeddedWindow::Attach;

    // Builds the bar as a scrolling page of parent: titles ends with null, links with a
    // row whose text is null. Reads each topic's stored state (missing or "0": open).
    bool Create(LWindow* parent, int id, const char* const* titles, const Link* links);
    // Stores each topic's state ("0" open, "1" closed) and ends the bar.
    void Destroy();

    void ShowItem(int topic, bool hidden);
    // Interface: a topic opened or closed by the owner, as a click on its title does.
    void ExpandTopic(int topic, bool collapsed);
    void EnableItem(int linkId, bool hidden);
    // Lays the bar out again and sizes its document (deferred while the owner sizes).
    void UpdateSize();
    void ApplyStoredSize();
    void SetSizingInProgress(bool inProgress) { m_sizingInProgress = inProgress; }
    bool IsSizePending() const { return m_sizePending; }

    bool IsTopicOpen(int topic) const;
    // Test seam: the tests read the link under the pointer and the pending size through these.
    int GetHotItem() const { return m_hotItem; }
    // Test seam: the tests read the size the bar gave its page through these.
    int GetPendingWidth() const { return m_pendingWidth; }
    // Test seam: the tests read the size the bar gave its page through these.
    int GetPendingHeight() const { return m_pendingHeight; }
    // Test seam: the tests find the controls of a topic and its links' shown state through it.
    const std::vector<Topic>& GetTopics() const { return m_topics; }

    void OnInit() override;
    void OnCommand(int id, int extraDetail) override;
    void ArrangeControls(int x, int y, int width, int height) override;
    void Paint(LPaintContext& context) override;
    void OnMouseMove(int x, int y) override;

private:
    // The page's stored section name.
    void SectionName(char (&out)[64]) const;
    // Height of one title line and the metrics shared by layout and painting.
    struct Metrics {
        int u, gap, x0, F, lineHeight, halfLine, wrapWidth, linkWidth;
    };
    Metrics Measure(int width) const;
    int LinkHeight(const Item& item, const Metrics& m) const;

    std::vector<Topic> m_topics;
    LEBThemeManager m_theme;
    int m_barId = 0;
    int m_hotItem = -1;
    int m_nextControlId = 550;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    int m_paintWidth = 0;
    bool m_sizingInProgress = false;
    bool m_sizePending = false;
};
