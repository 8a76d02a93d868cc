/*
 * Shows a side bar of foldable topics with links and passes a clicked link to the parent window as
 * a command. Create builds the controls and restores the fold state, which Destroy stores again.
 * Any change of state goes through UpdateSize, which lays out the controls, applies the resulting
 * content size and asks for a redraw. Paint draws the panels behind the controls by repeating the
 * layout's walk with the same Measure values, so the two must change together.
 */
#include "framework/gui/LExplorerBar.h"

#include <algorithm>
#include <cstdio>

#include "framework/core/LSettings.h"
#include "framework/core/LUtf.h"
#include "framework/gui/LEventView.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LPaintContext.h"

namespace {
// Meant for sizes of zero or more: 2.5 gives 3, but -1.6 gives -1.
int Round(float v) { return int(v + 0.5f); }
}  // namespace

LExplorerBar::~LExplorerBar() {
    LMouseHandler::Detach();
    DetachPainter();
}

// Create and Destroy must use the same name to find the fold state again; id 3 gives
// "ExplorerBar3". Bars with equal ids share their stored state.
void LExplorerBar::SectionName(char (&out)[64]) const { snprintf(out, sizeof out, "ExplorerBar%d", m_barId); }

bool LExplorerBar::Create(LWindow* parent, int id, const char* const* titles, const Link* links) {
    m_barId = id;
    if (!parent || !LEmbeddedWindow::Attach(parent)) return false;
    LWindowBackgroundPainter::Attach(this);
    float scale = GetBackingScale();
    LGuiFont titleFont;
    // Fonts are made in pixels, so a 10 point font at scale 2 is created as 20.
    titleFont.Create(nullptr, true, false, 0, kSystemFontSize * scale);
    for (int i = 0; titles && titles[i]; i++) {
        Topic topic;
        // Each topic takes two consecutive ids, the title first and then its triangle, which lets
        // OnCommand tell them apart.
        topic.titleId = m_nextControlId;
        topic.disclosureId = m_nextControlId + 1;
        m_nextControlId += 2;
        CreateHyperLinkUnplaced(topic.titleId, titles[i], false);
        SetControlFont(topic.titleId, titleFont);
        topic.disclosure = std::make_unique<LDisclosureButton>();
        topic.disclosure->Create(this, topic.disclosureId);
        m_topics.push_back(std::move(topic));
    }
    LGuiFont linkFont(m_theme.linkFont);
    linkFont.Create(nullptr, false, false, 0, m_theme.linkFont.GetPointSize() * scale);
    for (const Link* link = links; link && link->text; link++) {
        // A link naming a topic that does not exist is skipped; the list goes on until an entry
        // without text.
        if (link->topic < 0 || link->topic >= int(m_topics.size())) continue;
        Item item;
        LTextCopyUtf8(item.text, link->text, sizeof item.text);
        // The control's id is the command itself, which is why OnCommand can forward it unchanged.
        item.id = link->command;
        CreateHyperLinkUnplaced(item.id, item.text);
        SetControlFont(item.id, linkFont);
        m_topics[size_t(link->topic)].items.push_back(item);
    }
    char section[64];
    SectionName(section);
    for (size_t i = 0; i < m_topics.size(); i++) {
        char key[32], value[260];
        snprintf(key, sizeof key, "Topic%d", int(i));
        LUserSettingsGetString(section, key, "", value);
        // The stored value says whether the topic is folded: "0" or no value opens it, anything
        // else closes it. A bar without settings therefore starts fully open.
        m_topics[i].disclosure->SetOpen(value[0] == 0 || value[0] == '0');
    }
    UpdateSize();
    return true;
}

void LExplorerBar::Destroy() {
    char section[64];
    SectionName(section);
    for (size_t i = 0; i < m_topics.size(); i++) {
        char key[32];
        snprintf(key, sizeof key, "Topic%d", int(i));
        // Must come before the triangles are released, because IsTopicOpen reports a topic without
        // one as closed and "1" would be stored.
        LSettingsSetUserString(section, key, IsTopicOpen(int(i)) ? "0" : "1");
    }
    LMouseHandler::Detach();
    DetachPainter();
    // The triangles leave their views before the page's views go.
    for (Topic& topic : m_topics) topic.disclosure.reset();
    LWindow::Destroy();
}

bool LExplorerBar::IsTopicOpen(int topic) const {
    if (topic < 0 || topic >= int(m_topics.size())) return false;
    const Topic& t = m_topics[size_t(topic)];
    return t.disclosure && t.disclosure->IsOpen();
}

void LExplorerBar::ShowItem(int topic, bool hidden) {
    if (topic < 0 || topic >= int(m_topics.size())) return;
    Topic& t = m_topics[size_t(topic)];
    // A true flag hides the whole topic, title and links included. An unchanged state skips the
    // layout.
    if (t.visible == !hidden) return;
    t.visible = !hidden;
    UpdateSize();
}

void LExplorerBar::ExpandTopic(int topic, bool collapsed) {
    if (topic < 0 || topic >= int(m_topics.size())) return;
    if (LDisclosureButton* button = m_topics[size_t(topic)].disclosure.get()) button->SetOpen(!collapsed);
    UpdateSize();
}

void LExplorerBar::EnableItem(int linkId, bool hidden) {
    for (Topic& topic : m_topics)
        for (Item& item : topic.items)
            if (item.id == linkId) {
                // The search ends at the first link with this id, so ids have to be unique across
                // topics.
                if (item.visible == !hidden) return;
                item.visible = !hidden;
                UpdateSize();
                return;
            }
}

void LExplorerBar::UpdateSize() {
    // A request made during sizing is only noted, which keeps layouts from nesting.
    if (m_sizingInProgress) {
        m_sizePending = true;
        return;
    }
    int w = 0, h = 0;
    GetClientSizePixels(&w, &h);
    ArrangeControls(0, 0, w, h);
    // Has to follow ArrangeControls, which works out the size applied here. The redraw comes last
    // because the panels depend on the new positions.
    ApplyStoredSize();
    if (LEventView* content = GetContentEventView()) content->SetNeedsDisplay();
}

void LExplorerBar::ApplyStoredSize() {
    m_sizePending = false;
    // Before the first layout the stored size is zero and the scroll part is left alone.
    if (m_pendingWidth && m_pendingHeight) GetScrollPart().SetContentSize(m_pendingWidth, m_pendingHeight);
}

void LExplorerBar::OnInit() { LMouseHandler::Attach(this); }

void LExplorerBar::OnCommand(int id, int extraDetail) {
    for (Topic& topic : m_topics) {
        if (id == topic.disclosureId) {
            UpdateSize();
            return;
        }
        if (id == topic.titleId) {
            // A click on the title flips the triangle from here; a command from the triangle
            // itself needs only the new layout.
            if (topic.disclosure) topic.disclosure->SetOpen(!topic.disclosure->IsOpen());
            UpdateSize();
            return;
        }
    }
    // Without this the ready command would be forwarded to the parent as if it were a link.
    if (id == int('wrdy')) return;
    if (id == 0) {
        LWindow::OnCommand(id, extraDetail);
        return;
    }
    // A link runs the parent's command of the same id.
    if (LWindow* parent = GetParentWindowOfPage()) parent->SendCommandToSelf(id);
}

// With a character of 8 by 16 and width 200: u is 30, gap 9, x0 8, F 14, linkWidth 178, wrapWidth
// 156 and halfLine 8. Heights are measured at wrapWidth, narrower than the control, so there is
// some slack before a text wraps further than planned. Very small widths are clamped to 0.
LExplorerBar::Metrics LExplorerBar::Measure(int width) const {
    float cw = GetCharWidthPx(), ch = GetCharHeightPx();
    Metrics m;
    m.u = int(3.75f * cw + 0.5f);
    int base = std::max(m.u, width) - m.u;
    m.gap = Round(0.59f * ch);
    m.x0 = Round(cw);
    m.F = Round(0.9f * ch);
    m.linkWidth = std::max(0, width - m.x0 - m.F);
    m.wrapWidth = std::max(0, base - m.F);
    m.lineHeight = MeasureTextHeight("MYTEXT", m.wrapWidth);
    m.halfLine = Round(0.5f * ch);
    return m;
}

int LExplorerBar::LinkHeight(const Item& item, const Metrics& m) const {
    // Used by both the layout and Paint; measuring differently in one of them would shift panels
    // against links.
    return MeasureTextHeightInControlFont(item.id, item.text, m.wrapWidth);
}

// Only the width matters: the position is fixed and the height is a result. With the values from
// Measure, a line height of 16 and one open link 16 high, the title sits at 16, the link at 40 and
// the next topic at 81; folded, the next topic would start at 40.
void LExplorerBar::ArrangeControls(int, int, int width, int) {
    Metrics m = Measure(width);
    int ch = Round(GetCharHeightPx());
    int y = ch;
    for (const Topic& topic : m_topics) {
        if (!topic.visible) {
            ShowControl(topic.disclosureId, false);
            ShowControl(topic.titleId, false);
            for (const Item& item : topic.items) ShowControl(item.id, false);
            continue;
        }
        ShowControl(topic.disclosureId, true);
        ShowControl(topic.titleId, true);
        MoveControl(topic.disclosureId, m.x0, y, m.F, m.F);
        MoveControl(topic.titleId, m.x0 + m.F, y, m.linkWidth, m.lineHeight);
        bool open = topic.disclosure && topic.disclosure->IsOpen();
        y += m.lineHeight + m.halfLine;
        for (const Item& item : topic.items) {
            bool shown = open && item.visible;
            ShowControl(item.id, shown);
            if (!shown) continue;
            int h = LinkHeight(item, m);
            MoveControl(item.id, m.x0 + m.F, y, m.linkWidth, h);
            y += m.gap + h;
        }
        if (open) y += ch;
    }
    // Paint uses this width, so the panels match the controls as last placed.
    m_paintWidth = width;
    m_pendingWidth = width;
    m_pendingHeight = m.gap + y;
}

void LExplorerBar::Paint(LPaintContext& context) {
    // Reaches at least the bottom of the area being painted, so the gradient also covers space
    // below the last topic.
    int width = m_paintWidth, height = std::max(m_pendingHeight, int(context.rectY + context.rectHeight));
    context.FillGradient(LGuiColorAlpha{m_theme.gradientTop, 255}, LGuiColorAlpha{m_theme.gradientBottom, 255}, true,
                         0, 0, float(width), float(height));
    Metrics m = Measure(width);
    int ch = Round(GetCharHeightPx());
    int y = ch;
    int panelX = Round(GetCharWidthPx());
    int panelWidth = width - int(2 * GetCharWidthPx() + 0.5f);
    LGuiSolidBrush panel(LGuiColorAlpha::FromBytes(246, 246, 246));
    for (Topic& topic : m_topics) {
        if (!topic.visible) continue;
        if (!topic.disclosure || !topic.disclosure->IsOpen()) {
            context.FillRect(panel, float(panelX), float(y), float(panelWidth), float(m.lineHeight));
            // The half line below a folded title is left unfilled, so the gradient shows between
            // panels. The step equals the one in ArrangeControls.
            y += m.lineHeight + m.halfLine;
            continue;
        }
        int h = m.lineHeight + m.halfLine;
        for (Item& item : topic.items) {
            if (!item.visible) continue;
            h += m.gap + LinkHeight(item, m);
            // Only a change recolours: recolouring redraws the link, and that would
            // paint the background again.
            int colour = item.id == m_hotItem ? 1 : 0;
            if (item.colourShown == colour) continue;
            // Stored before the recolouring, so that a paint it sets off finds nothing left to
            // change.
            item.colourShown = colour;
            SetHyperLinkColor(item.id, colour ? LRGBColor{} : LRGBColor::FromBytes(0, 0, 238));
        }
        context.FillRect(panel, float(panelX), float(y), float(panelWidth), float(h));
        y += h + ch;
    }
}

void LExplorerBar::OnMouseMove(int x, int y) {
    int hot = -1;
    for (const Topic& topic : m_topics) {
        if (!topic.visible || !topic.disclosure || !topic.disclosure->IsOpen()) continue;
        for (const Item& item : topic.items) {
            int cx, cy, cw, chh;
            if (!item.visible || !GetControlRect(item.id, &cx, &cy, &cw, &chh)) continue;
            // The hit area is limited to the text, as the control spans the whole row: in a
            // control 178 wide, a text of 60 reacts only up to 60. The edges count as inside.
            int w = MeasureTextWidth(item.text);
            // The label font may be narrower than the link's: a text wrapped at its own
            // measured width never reaches below its control.
            int h = std::min(MeasureTextHeightInControlFont(item.id, item.text, std::max(w, 1)), chh);
            if (x >= cx && x <= cx + w && y >= cy && y <= cy + h) {
                hot = item.id;
                break;
            }
        }
        if (hot != -1) break;
    }
    // Moves within the same link end here, without a layout and redraw each time.
    if (hot == m_hotItem) return;
    m_hotItem = hot;
    // Colours are not changed here; the redraw brings Paint to the old and the new link.
    UpdateSize();
}
