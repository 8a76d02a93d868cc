#include "framework/web/LWebListLinks.h"

#include <cstdint>
#include <cstring>

#include "framework/core/LSameBytes.h"
#include "framework/web/LWebEscape.h"
#include "framework/web/LWebListRow.h"
#include "framework/web/LWebListTableText.h"

namespace {

constexpr const char kHrefStart[] = "<a href=\"";
constexpr size_t kHrefStartLength = sizeof kHrefStart - 1;
constexpr const char kImageStart[] = "\"><img src=\"";
constexpr const char kAmp[] = "&amp;";
constexpr size_t kAmpLength = sizeof kAmp - 1;
constexpr int kMaxParts = 24;

// An address as the cell's HTML holds it, split at its escaped "&": the parts lie
// between. Addresses of URL-encoded parameters carry no other entity and no blank; any
// other makes the column go out in full.
struct LinkParts {
    const char* part[kMaxParts];
    uint32_t length[kMaxParts];
    int count = 0;
};

// The first "&" in [p, end), or null. An address is a few dozen bytes in a handful of
// parts, and a long list splits every icon link's twice: a call of memchr per part cost
// more than the search itself, eight bytes at a time here.
const char* FindAmpersand(const char* p, const char* end) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the lowest flagged byte comes first");
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    constexpr uint64_t kAmpersands = 0x2626262626262626ull;
    for (; end - p >= 8; p += 8) {
        uint64_t word;
        memcpy(&word, p, 8);
        uint64_t x = word ^ kAmpersands;
        // A byte's high bit is set where x has a zero byte (the lowest one exactly: a
        // borrow can only flag bytes above it).
        uint64_t zero = (x - kOnes) & ~x & kHighs;
        if (zero) return p + (__builtin_ctzll(zero) >> 3);
    }
    for (; p < end; p++)
        if (*p == '&') return p;
    return nullptr;
}

bool SplitLink(const LWebListRow& row, int index, LinkParts& parts) {
    const LWebListCellSpan& span = row.CellSpan(index);
    if (!span.iconLink || !span.linkPlain) return false;
    const char* p = row.CellText(index) + kHrefStartLength;
    const char* end = p + span.linkLength;
    parts.count = 0;
    const char* from = p;
    for (;;) {
        if (parts.count == kMaxParts) return false;
        const char* at = FindAmpersand(p, end);
        const char* stop = at ? at : end;
        // "&amp;" checked in place: a call of memcmp for five bytes cost more.
        if (at && (size_t(end - at) < kAmpLength || at[1] != 'a' || at[2] != 'm' || at[3] != 'p' || at[4] != ';'))
            return false;
        parts.part[parts.count] = from;
        parts.length[parts.count] = uint32_t(stop - from);
        parts.count++;
        if (!at) return true;
        p = from = at + kAmpLength;
    }
}

// The text of HTML that WebListAppendHtml escaped; false for anything it does not write.
bool Unescape(const char* p, size_t n, std::string& out) {
    static const struct {
        const char* entity;
        char c;
    } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    out.clear();
    const char* end = p + n;
    while (p < end) {
        if (*p == '<') return false;
        if (*p != '&') {
            out.push_back(*p++);
            continue;
        }
        bool known = false;
        for (const auto& e : kEntities) {
            size_t length = strlen(e.entity);
            if (size_t(end - p) >= length && memcmp(p, e.entity, length) == 0) {
                out.push_back(e.c);
                p += length;
                known = true;
                break;
            }
        }
        if (!known) return false;
    }
    return true;
}

// The markup after the address, as an icon link cell writes it for icon and title.
std::string TailOf(const std::string& icon, const std::string& title) {
    LStringLongTemplate<char> tail;
    WebListAppendIconLinkTail(tail, icon.c_str(), title.c_str());
    return tail.GetText();
}

// The picture and title of an icon link cell's markup after its address.
bool ReadTail(const char* tail, std::string& icon, std::string& title) {
    if (strncmp(tail, kImageStart, strlen(kImageStart)) != 0) return false;
    const char* iconStart = tail + strlen(kImageStart);
    const char* iconEnd = strchr(iconStart, '"');
    const char* titleStart = iconEnd ? strstr(iconEnd, "title=\"") : nullptr;
    const char* titleEnd = titleStart ? strchr(titleStart + 7, '"') : nullptr;
    if (!titleEnd) return false;
    if (!Unescape(iconStart, size_t(iconEnd - iconStart), icon) ||
        !Unescape(titleStart + 7, size_t(titleEnd - titleStart - 7), title))
        return false;
    // Read back only what writes the same markup again.
    return TailOf(icon, title) == tail;
}

// A name that stands in a style sheet's url() as it is.
bool PlainFileName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// Notes where the parts of the address of row number at (of rows) lie, when they fit
// the notes' numbers.
void KeepParts(const LWebListRow& row, int index, size_t at, size_t rows, const LinkParts& parts,
               LWebListLinkShape& shape) {
    if (row.CellSpan(index).linkLength > 0xFFFF) return;
    if (shape.rowParts.empty()) shape.rowParts.assign(rows, kWebListNoParts);
    const char* link = row.CellText(index) + kHrefStartLength;
    shape.rowParts[at] = uint32_t(shape.parts.size());
    for (int i = 0; i < parts.count; i++) {
        shape.parts.push_back(uint16_t(parts.part[i] - link));
        shape.parts.push_back(uint16_t(parts.length[i]));
    }
}

}  // namespace

void WebListFindLinkShapes(const std::vector<const LWebListRow*>& rows, int minLinks,
                           const std::vector<LWebListLinkShape*>& shapes) {
    // One walk over the rows for every column: a long list's rows do not stay in the
    // processor's caches from one column to the next.
    struct Column {
        LinkParts first;
        const char* tail = nullptr;
        uint32_t tailLength = 0;
        int links = 0;
        bool out = false;
    };
    std::vector<Column> columns(shapes.size());
    for (LWebListLinkShape* shape : shapes) *shape = LWebListLinkShape();
    LinkParts parts;
    for (size_t at = 0; at < rows.size(); at++) {
        WebListPrefetchAhead(rows, at);
        const LWebListRow* row = rows[at];
        int cells = row->CellCount();
        for (int index = 0; index < cells && index < int(shapes.size()); index++) {
            Column& column = columns[size_t(index)];
            LWebListLinkShape& shape = *shapes[size_t(index)];
            if (column.out || row->CellTextLength(index) == 0) continue;
            if (!SplitLink(*row, index, parts)) {
                column.out = true;
                continue;
            }
            KeepParts(*row, index, at, rows.size(), parts, shape);
            const char* cellTail = row->CellText(index) + kHrefStartLength + row->CellSpan(index).linkLength;
            // What follows the address: every cell of a column repeats it, so it is compared by
            // its length first.
            uint32_t tailLength =
                row->CellTextLength(index) - uint32_t(kHrefStartLength) - row->CellSpan(index).linkLength;
            if (column.links++ == 0) {
                if (!ReadTail(cellTail, shape.icon, shape.title)) column.out = true;
                column.tail = cellTail;
                column.tailLength = tailLength;
                column.first = parts;
                for (int i = 0; i < parts.count; i++) {
                    shape.heads.push_back(parts.length[i]);
                    shape.tails.push_back(parts.length[i]);
                }
                continue;
            }
            if (parts.count != column.first.count || tailLength != column.tailLength ||
                !LSameBytes(column.tail, cellTail, tailLength)) {
                column.out = true;
                continue;
            }
            for (int i = 0; i < parts.count; i++) {
                const char *a = column.first.part[i], *b = parts.part[i];
                uint32_t la = column.first.length[i], lb = parts.length[i];
                uint32_t limit = la < lb ? la : lb;
                uint32_t& head = shape.heads[size_t(i)];
                if (head > limit) head = limit;
                // Most rows share the whole head and tail found so far: one comparison each.
                if (!LSameBytes(a, b, head)) {
                    for (uint32_t k = 0; k < head; k++)
                        if (a[k] != b[k]) {
                            head = k;
                            break;
                        }
                }
                uint32_t& back = shape.tails[size_t(i)];
                if (back > limit) back = limit;
                if (!LSameBytes(a + la - back, b + lb - back, back)) {
                    for (uint32_t k = 0; k < back; k++)
                        if (a[la - 1 - k] != b[lb - 1 - k]) {
                            back = k;
                            break;
                        }
                }
                // Head and tail may not overlap in the shortest part.
                if (head + back > limit) back = limit - head;
            }
        }
    }
    for (size_t c = 0; c < shapes.size(); c++) {
        Column& column = columns[c];
        LWebListLinkShape& shape = *shapes[c];
        if (column.out || column.links < minLinks || column.links == 0 || !PlainFileName(shape.icon)) {
            shape = LWebListLinkShape();
            continue;
        }
        const LinkParts& first = column.first;
        std::string piece;
        for (int i = 0; i < first.count; i++) {
            piece.append(first.part[i], shape.heads[size_t(i)]);
            shape.pieces.push_back(piece);
            piece.assign(first.part[i] + first.length[i] - shape.tails[size_t(i)], shape.tails[size_t(i)]);
            if (i + 1 < first.count) piece += '&';
        }
        shape.pieces.push_back(piece);
        // The parts hold no entity (SplitLink), so they are the address's own text.
        shape.active = true;
    }
}

bool WebListAppendLinkHoles(const LWebListLinkShape& shape, const LWebListRow& row, int index,
                            LStringLongTemplate<char>& out) {
    LinkParts parts;
    if (!shape.active || !SplitLink(row, index, parts) || size_t(parts.count) != shape.heads.size()) return false;
    for (int i = 0; i < parts.count; i++)
        if (parts.length[i] < shape.heads[i] + shape.tails[i]) return false;
    for (int i = 0; i < parts.count; i++) {
        if (i > 0) out.AppendChar(' ');
        out.Append(parts.part[i] + shape.heads[i], parts.length[i] - shape.heads[i] - shape.tails[i]);
    }
    return true;
}

bool WebListAppendLinkHolesAt(const LWebListLinkShape& shape, const LWebListRow& row, int index, size_t rowAt,
                              LStringLongTemplate<char>& out) {
    if (!shape.active || rowAt >= shape.rowParts.size() || shape.rowParts[rowAt] == kWebListNoParts)
        return WebListAppendLinkHoles(shape, row, index, out);
    const uint16_t* kept = shape.parts.data() + shape.rowParts[rowAt];
    size_t count = shape.heads.size();
    for (size_t i = 0; i < count; i++)
        if (kept[2 * i + 1] < shape.heads[i] + shape.tails[i]) return false;
    const char* link = row.CellText(index) + kHrefStartLength;
    // The holes are a few bytes each: room is made once and they are copied eight bytes
    // at a time in place, not by a call per hole. A copy may run past a hole's end, into
    // what follows it in the cell (the picture's markup, longer than that) and into room
    // the next hole or the text after the cell overwrites.
    constexpr uint64_t kSlack = 8;
    uint64_t bytes = count;
    for (size_t i = 0; i < count; i++) bytes += kept[2 * i + 1] - shape.heads[i] - shape.tails[i];
    uint64_t need = out.GetLength() + bytes + kSlack + 1;
    if (need > out.GetCapacity() && !out.Reserve(need > 2 * out.GetCapacity() ? need : 2 * out.GetCapacity()))
        return false;
    char* at = out.data + out.length;
    for (size_t i = 0; i < count; i++) {
        if (i > 0) *at++ = ' ';
        const char* hole = link + kept[2 * i] + shape.heads[i];
        size_t length = kept[2 * i + 1] - shape.heads[i] - shape.tails[i];
        for (size_t copied = 0; copied < length; copied += 8) memcpy(at + copied, hole + copied, 8);
        at += length;
    }
    *at = 0;
    out.length = uint64_t(at - out.data);
    return true;
}

bool WebListAppendLinkHead(LStringLongTemplate<char>& out, int number,
                           const std::vector<const LWebListLinkShape*>& shapes) {
    bool any = false;
    for (size_t index = 0; index < shapes.size(); index++) {
        const LWebListLinkShape* shape = shapes[index];
        if (!shape || !shape->active) continue;
        if (!any) out.Append("<style>");
        any = true;
        // Placed where the picture of a link would sit (table.js measures it), printed
        // as that picture was, and never narrower than it.
        out.AppendFormat("table[data-links=\"%d\"]>tbody>tr>td[data-m]:nth-child(%d){background:url(%s) no-repeat "
                         "center calc(50%% + var(--table-icon-y,0px));min-width:16px;-webkit-print-color-adjust:exact;"
                         "print-color-adjust:exact}",
                         number, int(index) + 1, shape->icon.c_str());
    }
    if (!any) return false;
    out.AppendFormat("</style><script type='text/javascript'>TableLinks(%d,[", number);
    bool first = true;
    for (size_t index = 0; index < shapes.size(); index++) {
        const LWebListLinkShape* shape = shapes[index];
        if (!shape || !shape->active) continue;
        out.Append(first ? "" : ",");
        first = false;
        out.AppendFormat("[%d,[", int(index));
        for (size_t i = 0; i < shape->pieces.size(); i++) {
            out.Append(i ? ",'" : "'");
            LWebScriptEscape(out, shape->pieces[i].c_str());
            out.Append("'");
        }
        out.Append("],'");
        LWebScriptEscape(out, shape->icon.c_str());
        out.Append("','");
        LWebScriptEscape(out, shape->title.c_str());
        out.Append("']");
    }
    out.Append("]);</script>");
    return true;
}
