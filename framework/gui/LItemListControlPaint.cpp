// Layout and painting of the item grid: one pass measures, places and (on screen)
// draws the items visible in the paint rectangle.
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "framework/gui/LItemListControl.h"
#include "framework/gui/LWindow.h"
#include "framework/platform/LGuiBrush.h"
#include "framework/platform/LGuiDraw.h"
#include "framework/platform/LGuiCocoaImage.h"
#include "framework/platform/LPaintContext.h"

namespace {
const LRGBColor kHighlight = LRGBColor::FromBytes(56, 117, 215);
const LRGBColor kHighlightDisabled = LRGBColor::FromBytes(200, 200, 200);
}  // namespace

void LItemListControl::MeasureContent(LPaintContext& context, int* width, int* height) {
    *height = Layout(context, Mode::Measure);
    *width = GetWidth();
}

// Lays out again even though a measure has already run, because the returned height shows whether
// the content has changed size since. Nothing is drawn unless m_painting is set.
void LItemListControl::DrawContent(LPaintContext& context, int&, int&, int) {
    if (!m_painting) return;
    int height = Layout(context, Mode::Paint);
    // Items added since the last measure: the document follows.
    if (IsAttached() && height != m_contentHeight) SetContentSize(GetWidth(), height);
}

// Both modes walk the same positions, so the measured height and the painted one agree for the
// same items and width. Item rectangles are stored in document coordinates, without the scroll
// offset, and are refreshed for every item of a group, drawn or not. The result is the document
// height.
int LItemListControl::Layout(LPaintContext& context, Mode mode) {
    const bool paint = mode == Mode::Paint;
    // The scale is cut to a whole number of at least 1: 1.5 gives 1 and 2.0 gives 2. Every fixed
    // gap below is multiplied by it.
    const int s = int(std::max(1.0, GetBackingScale()));
    const int scrollY = paint ? GetScrollY() : 0;
    const int viewWidth = GetViewWidth();
    const int paintTop = int(context.rectY), paintBottom = int(context.rectY + context.rectHeight);
    if (paint) {
        m_paintedItems = 0;
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha{m_backgroundColour, 255}), std::trunc(context.rectX),
                         std::trunc(context.rectY), std::trunc(context.rectWidth), std::trunc(context.rectHeight));
    }
    LGuiFont savedFont(context.font);
    LGuiColorAlpha savedColour = context.textColor;
    // The background is already filled here, so an empty list still paints over old content. Font
    // and colour are untouched so far and need no restoring.
    if (!m_itemCount) return 0;
    // A view 500 wide with cells of 120 gets 4 columns. One narrower than a cell still gets 1,
    // which keeps the modulo below valid, and a zero cell width never reaches the division.
    const int columns = m_cellWidth > 0 ? std::max(1, viewWidth / m_cellWidth) : 1;
    const int topGap = 10 * s;
    const int inset2 = 2 * s, inset4 = 4 * s;
    const int limit = m_cellWidth - 2 * inset2 - 2 * inset4;
    LDrawTextFormat format;
    format.wrap = 1;
    format.lineBreak = kTextBreakWord;
    context.font = m_captionFont;
    int y = 0;
    for (Group& group : m_groups) {
        // An empty group takes no space and draws no header; its top keeps the earlier value.
        if (group.items.empty()) continue;
        if (m_showGroupHeaders) {
            group.top = y;
            // The separator belongs between groups, so the first group shown, at y 0, has none.
            if (paint && y > 0) {
                context.FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(200, 200, 200)), 0, float(y - scrollY),
                                 float(viewWidth), 1);
            }
            y += 7 * s;
            if (group.title[0]) {
                if (paint) {
                    context.font = m_groupFont;
                    context.textColor = LGuiColorAlpha::FromBytes(128, 128, 128);
                    context.DrawTextF(group.title, 0, 0, 0, 0, float(7 * s), float(y - scrollY),
                                      float(std::max(1, viewWidth - 7 * s)), float(18 * s), true);
                    context.font = m_captionFont;
                }
                y += 18 * s;
            }
        }
        y += topGap;
        int rowTop = y, rowHeight = m_cellHeight;
        for (size_t i = 0; i < group.items.size(); i++) {
            int column = int(i) % columns;
            // A new row starts below the tallest item of the finished one. With 4 columns, item 4
            // is the first to wrap, and the height starts over from the minimum m_cellHeight.
            if (column == 0 && i > 0) {
                rowTop += rowHeight;
                rowHeight = m_cellHeight;
            }
            Item& item = *group.items[i];
            int x0 = column * m_cellWidth, y0 = rowTop;
            float tw = 0, th = 0;
            // Unlimited height: a box without height would not wrap at all.
            context.MeasureText(&tw, &th, item.text, LBoundingBox2T<float>{0, 0, float(std::max(1, limit)), 1e6f},
                                format);
            int textWidth = int(std::ceil(tw)), textHeight = int(std::ceil(th));
            // A long caption may measure several lines, but its box is never taller than
            // m_lineHeight.
            int captionHeight = std::min(textHeight, m_lineHeight);
            if (paint) item.captionCut = textHeight >= m_lineHeight;
            item.contentHeight = int(captionHeight + m_imageHeight + 6 * s);
            // The cell starts inset4 above the image because the highlight reaches that far up;
            // the visibility test below therefore counts the highlight too.
            item.cellRect = {x0, y0 - inset4, x0 + m_cellWidth, y0 + item.contentHeight};
            int imageLeft = x0 + (m_cellWidth - m_imageWidth) / 2;
            item.imageRect = {imageLeft, y0, imageLeft + m_imageWidth, y0 + m_imageHeight};
            int captionTop = int(y0 + m_imageHeight + 6 * s);
            item.captionRect = {x0, captionTop, x0 + textWidth, captionTop + captionHeight};
            rowHeight = std::max(rowHeight, item.contentHeight);
            if (!paint) continue;
            // Only what the paint rectangle shows is drawn.
            if (item.cellRect.bottom - scrollY < paintTop || item.cellRect.top - scrollY > paintBottom)
                continue;
            m_paintedItems++;
            // While the band is active it inverts what it covers: a selected item inside it looks
            // unselected and an unselected one looks selected. The selected flag itself is not
            // changed here.
            bool highlighted = m_bandActive ? item.selected != item.inBand : item.selected;
            int shift = -scrollY;
            if (highlighted) {
                const LRGBColor& colour = IsViewEnabled() ? kHighlight : kHighlightDisabled;
                LGuiFillRoundedRect(&context, colour, true, true, true, true, float(item.imageRect.left - inset4),
                                    float(item.imageRect.top - inset4 + shift), float(m_imageWidth + 2 * inset4),
                                    float(m_imageHeight + 2 * inset4), float(inset4));
            }
            // An item with a negative or too large image number, or an empty image slot, is drawn
            // without a picture but keeps the space for it.
            if (item.image >= 0 && item.image < int(m_images.size()) && m_images[size_t(item.image)]) {
                const LGuiCocoaImage& image = *m_images[size_t(item.image)];
                int iw = 0, ih = 0;
                image.GetSize(iw, ih);
                float left = float(item.imageRect.left), top = float(item.imageRect.top + shift);
                image.Draw(&context, 1.0f, {left, top, left + m_imageWidth, top + m_imageHeight},
                           {0, 0, float(iw), float(ih)});
            }
            // Centres the caption in the cell. At scale 1 with a cell of 100, limit is 88; a text
            // 40 wide starts at 4 + 24 + 2 = 30 and ends at 70.
            int textX = x0 + inset4 + (limit - textWidth) / 2 + inset2;
            if (highlighted)
                LGuiFillRoundedRect(&context, IsViewEnabled() ? kHighlight : kHighlightDisabled, true, true, true,
                                    true, float(textX - inset2), float(captionTop + shift),
                                    float(textWidth + 2 * inset2), float(captionHeight), float(inset2));
            context.textColor = highlighted ? LGuiColorAlpha::FromBytes(255, 255, 255)
                                            : LGuiColorAlpha{m_textColour, 255};
            context.DrawTextF(item.text, kTextAlignCentre, 0, 1, kTextBreakTruncateTail, float(textX),
                              float(captionTop + shift), float(textWidth), float(captionHeight), true);
        }
        // Takes back the gap that the next group adds again, so without headers its first row
        // begins right at the end of this one.
        y = rowTop + rowHeight - topGap;
    }
    // The band's corners may come in either order, depending on the drag direction, so the smaller
    // edge and the absolute size are used. It is drawn last, over the items.
    if (paint && m_bandActive) {
        float left = float(std::min(m_band.left, m_band.right));
        float top = float(std::min(m_band.top, m_band.bottom) - scrollY);
        float w = float(std::abs(m_band.right - m_band.left)), h = float(std::abs(m_band.bottom - m_band.top));
        context.FillRect(LGuiSolidBrush(LGuiColorAlpha::FromBytes(128, 128, 128, 80)), left, top, w, h);
        context.SetStrokeColor(LGuiColorAlpha::FromBytes(128, 128, 128, 120));
        context.StrokeRect(left, top, w, h);
    }
    context.font = savedFont;
    context.textColor = savedColour;
    return y;
}
