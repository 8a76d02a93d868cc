// The edit view's rich text: one tag per attribute value ("b", "size:12", "fg:ff0000",
// "align:1"...), the attributes the next typed text gets, an undo history in which
// every change registers its opposite, and the RTF form of the text.
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include "framework/core/LStringLongTemplate.h"
#include "framework/core/LFileOpen.h"
#include "framework/cocoa/LCocoaEditViewImpl.h"
#include "framework/gui/LRtfText.h"
#include "framework/platform/LGuiFont.h"

namespace {
// A tag's name is its prefix plus its value, and the readers below parse the value back out of the
// name. No prefix here begins another, so a prefix match finds one kind of attribute.
constexpr char kSize[] = "size:";
constexpr char kFamily[] = "family:";
constexpr char kColor[] = "fg:";
constexpr char kBackColor[] = "bg:";
constexpr char kIndent[] = "indent:";
constexpr char kAbove[] = "above:";
constexpr char kBelow[] = "below:";
constexpr char kAlign[] = "align:";

bool StartsWith(const std::string& s, const char* prefix) { return s.compare(0, strlen(prefix), prefix) == 0; }

// A negative colour gives "", which SetValued takes as no value. The six padded digits give one
// colour one name: 255 becomes "0000ff".
std::string Hex(int32_t rgb) {
    if (rgb < 0) return "";
    char buffer[16];
    snprintf(buffer, sizeof buffer, "%06x", unsigned(rgb) & 0xFFFFFF);
    return buffer;
}

// The shortest form keeps names equal for equal values: 12.0 gives "12" and 10.5 gives "10.5". The
// decimal point follows the locale, as it does in atof, which reads the value back.
std::string Number(double value) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// Splits the hex value into bytes and scales each to 0..1, fully opaque: "ff8000" gives red 1,
// green 128/255, blue 0.
GdkRGBA Rgba(const std::string& hex) {
    unsigned long v = strtoul(hex.c_str(), nullptr, 16);
    return {double((v >> 16) & 0xFF) / 255, double((v >> 8) & 0xFF) / 255, double(v & 0xFF) / 255, 1};
}

std::string TagName(GtkTextTag* tag) {
    char* name = nullptr;
    // g_object_get hands out a copy of the name, to be freed here. An anonymous tag has a null
    // name and comes out as "", which matches none of the prefixes.
    g_object_get(tag, "name", &name, nullptr);
    std::string out = name ? name : "";
    g_free(name);
    return out;
}

// The value of the first tag with prefix at iter ("" when none).
std::string ValueAt(const GtkTextIter* iter, const char* prefix) {
    GSList* tags = gtk_text_iter_get_tags(iter);
    std::string value;
    // The loop runs on after a match. GTK lists the tags in ascending priority, so if two match,
    // the value of the one with the higher priority is returned.
    for (GSList* l = tags; l; l = l->next) {
        std::string name = TagName(GTK_TEXT_TAG(l->data));
        if (StartsWith(name, prefix)) value = name.substr(strlen(prefix));
    }
    // Frees the list alone; the tags in it belong to the tag table.
    g_slist_free(tags);
    return value;
}

// Carries the prefix into the tag table walk and the matches out of it, since the callback gets a
// single data pointer. The tags are borrowed from the table.
struct PrefixSearch {
    const char* prefix;
    std::vector<GtkTextTag*> found;
};

void CollectPrefixed(GtkTextTag* tag, void* data) {
    auto* search = static_cast<PrefixSearch*>(data);
    if (StartsWith(TagName(tag), search->prefix)) search->found.push_back(tag);
}
}  // namespace

// Finds the tag of this name or creates it on first use. The look is derived from the name alone,
// so one tag serves every range with that value. Indent and spacing are whole numbers in GTK:
// "indent:10.5" is drawn as 10, while the readers still get 10.5 from the name.
GtkTextTag* LCocoaEditViewImpl::TagFor(const std::string& name) {
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(Buffer());
    if (GtkTextTag* tag = gtk_text_tag_table_lookup(table, name.c_str())) return tag;
    GtkTextTag* tag = gtk_text_tag_new(name.c_str());
    if (name == "b") g_object_set(tag, "weight", PANGO_WEIGHT_BOLD, nullptr);
    else if (name == "i") g_object_set(tag, "style", PANGO_STYLE_ITALIC, nullptr);
    else if (name == "u") g_object_set(tag, "underline", PANGO_UNDERLINE_SINGLE, nullptr);
    else if (name == "s") g_object_set(tag, "strikethrough", TRUE, nullptr);
    else if (StartsWith(name, kSize)) g_object_set(tag, "size-points", atof(name.c_str() + strlen(kSize)), nullptr);
    else if (StartsWith(name, kFamily)) g_object_set(tag, "family", name.c_str() + strlen(kFamily), nullptr);
    else if (StartsWith(name, kColor)) {
        // The underline takes the text's colour.
        GdkRGBA rgba = Rgba(name.substr(strlen(kColor)));
        g_object_set(tag, "foreground-rgba", &rgba, "underline-rgba", &rgba, nullptr);
    } else if (StartsWith(name, kBackColor)) {
        GdkRGBA rgba = Rgba(name.substr(strlen(kBackColor)));
        g_object_set(tag, "background-rgba", &rgba, nullptr);
    } else if (StartsWith(name, kIndent)) g_object_set(tag, "indent", atoi(name.c_str() + strlen(kIndent)), nullptr);
    else if (StartsWith(name, kAbove))
        g_object_set(tag, "pixels-above-lines", atoi(name.c_str() + strlen(kAbove)), nullptr);
    else if (StartsWith(name, kBelow))
        g_object_set(tag, "pixels-below-lines", atoi(name.c_str() + strlen(kBelow)), nullptr);
    else if (StartsWith(name, kAlign)) {
        // 1 is centred, 2 is right, and 0 or another number falls back to left.
        int a = atoi(name.c_str() + strlen(kAlign));
        g_object_set(tag, "justification", a == 1 ? GTK_JUSTIFY_CENTER : a == 2 ? GTK_JUSTIFY_RIGHT : GTK_JUSTIFY_LEFT,
                     nullptr);
    }
    // The table takes its own reference, so the one from creation can be dropped and the returned
    // pointer stays valid. Dropping it before the add would destroy the tag.
    gtk_text_tag_table_add(table, tag);
    g_object_unref(tag);
    return tag;
}

bool LCocoaEditViewImpl::RangeInside(const LEditRange& range) const {
    // Tests the last character, not the end. In a text of 10 characters {8,2} ends at index 9 and
    // is inside, {9,2} is not. The length test comes first because an empty range has no last
    // character.
    return range.length > 0 && range.location + range.length - 1 < uint64_t(GetTextLength());
}

void LCocoaEditViewImpl::Iters(const LEditRange& range, GtkTextIter* start, GtkTextIter* end) const {
    // GTK turns an offset beyond the text into the end position. The iterators hold only until the
    // text is next changed.
    gtk_text_buffer_get_iter_at_offset(Buffer(), start, int(range.location));
    gtk_text_buffer_get_iter_at_offset(Buffer(), end, int(range.location + range.length));
}

void LCocoaEditViewImpl::ParagraphIters(const LEditRange& range, GtkTextIter* start, GtkTextIter* end) const {
    Iters(range, start, end);
    // Widens the range to whole lines, without the last line's break. In "ab\ncd" the range {4,0}
    // becomes offsets 3 to 5.
    gtk_text_iter_set_line_offset(start, 0);
    // From a position already at a line's end, GTK would move on to the end of the next line, so
    // the test keeps that paragraph out.
    if (!gtk_text_iter_ends_line(end)) gtk_text_iter_forward_to_line_end(end);
}

void LCocoaEditViewImpl::RegisterUndo(std::function<void()> undo) {
    // The setters register their opposite through here also while a step runs, and the flags pick
    // the list. An opposite made during Undo goes to the redo list; one made during Redo goes back
    // to the undo list and leaves the remaining redo steps in place. A fresh change clears them,
    // as they belong to a state that is gone.
    if (m_undoing) {
        m_redo.push_back(std::move(undo));
        return;
    }
    m_undo.push_back(std::move(undo));
    if (!m_redoing) m_redo.clear();
}

bool LCocoaEditViewImpl::Undo() {
    if (m_undo.empty()) return false;
    // The step is moved out and popped before it runs, because running it registers new steps.
    // After SetBold(true) on {0,3} the step calls SetToggle with false, and that call puts the
    // "on" step into the redo list.
    std::function<void()> step = std::move(m_undo.back());
    m_undo.pop_back();
    // Has to be set around the call: without it RegisterUndo would put the opposite back on the
    // undo list, and the next Undo would just reverse this one.
    m_undoing = true;
    step();
    m_undoing = false;
    return true;
}

bool LCocoaEditViewImpl::Redo() {
    if (m_redo.empty()) return false;
    std::function<void()> step = std::move(m_redo.back());
    m_redo.pop_back();
    // Tells RegisterUndo to keep the rest of the redo list, so several steps can be redone one
    // after another.
    m_redoing = true;
    step();
    m_redoing = false;
    return true;
}

// --- setters

void LCocoaEditViewImpl::SetToggle(const char* name, bool on, const LEditRange& range) {
    if (range.length == 0) {
        // Erasing first keeps a name from being listed twice when it is switched on again. Changes
        // to the typing attributes register no undo step.
        std::erase(m_typing, std::string(name));
        if (on) m_typing.push_back(name);
        return;
    }
    // A range that reaches past the text is ignored as a whole and leaves no undo step.
    if (!RangeInside(range)) return;
    GtkTextIter start, end;
    Iters(range, &start, &end);
    if (on) gtk_text_buffer_apply_tag(Buffer(), TagFor(name), &start, &end);
    else gtk_text_buffer_remove_tag(Buffer(), TagFor(name), &start, &end);
    // The step outlives this call, so it holds the name as its own string and not the caller's
    // pointer. The range is held as character positions, which fit when steps are undone last
    // first.
    std::string tag = name;
    RegisterUndo([this, tag, on, range] { SetToggle(tag.c_str(), !on, range); });
}

void LCocoaEditViewImpl::SetValued(const char* prefix, const std::string& value, const LEditRange& range,
                                   bool paragraph) {
    // An empty range means the typing attributes, except for paragraph attributes, where it still
    // names the line it lies on. The old value goes before the new one is added, so "size:14"
    // replaces "size:12" instead of joining it.
    if (range.length == 0 && !paragraph) {
        std::erase_if(m_typing, [prefix](const std::string& name) { return StartsWith(name, prefix); });
        if (!value.empty()) m_typing.push_back(prefix + value);
        return;
    }
    if (!paragraph && !RangeInside(range)) return;
    // Paragraph ranges skip the RangeInside test because they may be empty; only a text without
    // characters has nothing to carry the tag.
    if (paragraph && GetTextLength() == 0) return;
    // The old value has to be read before the tags are removed below. For a family it is the one
    // shared by the whole range, or "" when there is none; for the other attributes it is the
    // value at the start.
    std::string previous;
    if (StartsWith(prefix, kFamily)) WholeRangeValued(prefix, range, &previous);
    else previous = GetValued(prefix, range, paragraph);
    GtkTextIter start, end;
    if (paragraph) ParagraphIters(range, &start, &end);
    else Iters(range, &start, &end);
    // Runs of other values inside the range give way to the new one.
    PrefixSearch search{prefix, {}};
    // Collects every tag of this kind, whatever its value, and then takes each off the range;
    // where a tag isn't present this does nothing. An empty value stops there, which is how an
    // attribute is cleared.
    gtk_text_tag_table_foreach(gtk_text_buffer_get_tag_table(Buffer()), CollectPrefixed, &search);
    for (GtkTextTag* tag : search.found) gtk_text_buffer_remove_tag(Buffer(), tag, &start, &end);
    if (!value.empty()) gtk_text_buffer_apply_tag(Buffer(), TagFor(prefix + value), &start, &end);
    // The prefix is copied because the step outlives the call. Going from size 12 to 14 stores
    // "12"; undoing it calls SetValued with "12", which in turn registers "14" for Redo.
    std::string key = prefix;
    RegisterUndo([this, key, previous, range, paragraph] { SetValued(key.c_str(), previous, range, paragraph); });
}

std::string LCocoaEditViewImpl::GetValued(const char* prefix, const LEditRange& range, bool paragraph) const {
    // SetValued keeps at most one name per prefix in the typing list, so the first match is the
    // value.
    if (range.length == 0 && !paragraph) {
        for (const std::string& name : m_typing)
            if (StartsWith(name, prefix)) return name.substr(strlen(prefix));
        return "";
    }
    if (GetTextLength() == 0) return "";
    GtkTextIter start, end;
    if (paragraph) ParagraphIters(range, &start, &end);
    else Iters(range, &start, &end);
    // Looks at the first character only, or at the first one of the line for a paragraph; later
    // runs with other values don't show. WholeRangeValued is the strict form.
    return ValueAt(&start, prefix);
}

bool LCocoaEditViewImpl::WholeRangeValued(const char* prefix, const LEditRange& range, std::string* value) const {
    if (range.length == 0) {
        *value = GetValued(prefix, range, false);
        return !value->empty();
    }
    // On this and the other failures below, value is left as it was. SetValued counts on that: its
    // empty string then stands for no common family.
    if (!RangeInside(range)) return false;
    GtkTextIter at, end;
    Iters(range, &at, &end);
    std::string first = ValueAt(&at, prefix);
    // Untagged text at the start already means the range has no common value. The walk below stops
    // at the edges of all tags, so a change to bold inside one family is just checked again and
    // passes.
    if (first.empty()) return false;
    // Every run up to the end of the range has the same value.
    while (gtk_text_iter_forward_to_tag_toggle(&at, nullptr) && gtk_text_iter_compare(&at, &end) < 0)
        if (ValueAt(&at, prefix) != first) return false;
    *value = first;
    return true;
}

bool LCocoaEditViewImpl::GetToggle(const char* name, const LEditRange& range) const {
    if (range.length == 0) {
        for (const std::string& typing : m_typing)
            if (typing == name) return true;
        return false;
    }
    if (!RangeInside(range)) return false;
    // Looks the tag up without creating it, unlike TagFor. A tag missing from the table has not
    // been applied to any text.
    GtkTextTag* tag = gtk_text_tag_table_lookup(gtk_text_buffer_get_tag_table(Buffer()), name);
    if (!tag) return false;
    GtkTextIter at, end;
    Iters(range, &at, &end);
    if (!gtk_text_iter_has_tag(&at, tag)) return false;
    // Moves to where the tag ends, or to the end of the text if it has no further edge, so the
    // result can be ignored. With bold on 2 to 6, the range {3,3} ends at 6 and is bold
    // throughout; {3,4} ends at 7 and is not.
    gtk_text_iter_forward_to_tag_toggle(&at, tag);
    return gtk_text_iter_compare(&at, &end) >= 0;
}

void LCocoaEditViewImpl::SetBold(bool on, const LEditRange& range) { SetToggle("b", on, range); }
void LCocoaEditViewImpl::SetItalic(bool on, const LEditRange& range) { SetToggle("i", on, range); }
void LCocoaEditViewImpl::SetUnderline(bool on, const LEditRange& range) { SetToggle("u", on, range); }
void LCocoaEditViewImpl::SetStrikeOut(bool on, const LEditRange& range) { SetToggle("s", on, range); }
void LCocoaEditViewImpl::SetFontSize(double points, const LEditRange& range) {
    // Zero or less removes the size, and GetFontSizeForRange then reports the system size.
    SetValued(kSize, points > 0 ? Number(points) : "", range, false);
}
void LCocoaEditViewImpl::SetFont(const char* family, const LEditRange& range) {
    // A null or empty family removes the attribute.
    SetValued(kFamily, family ? family : "", range, false);
}
void LCocoaEditViewImpl::SetFontColor(int32_t rgb, const LEditRange& range) {
    // Black is the text's own colour: no tag.
    SetValued(kColor, rgb > 0 ? Hex(rgb) : "", range, false);
    // Runs after every call, also when an empty range changed just the typing colour or the range
    // was refused.
    TextDidChange();
}
void LCocoaEditViewImpl::SetBackColor(int32_t rgb, const LEditRange& range) {
    // Black (0) gets a tag here, unlike the text colour, since a black background differs from
    // none. -1 becomes "" and clears it.
    SetValued(kBackColor, Hex(rgb), range, false);
}
void LCocoaEditViewImpl::SetFirstLineHeadIndent(float points, const LEditRange& range) {
    // Zero is stored as "indent:0" and doesn't clear the tag; the reader gives 0 either way. The
    // two spacing setters work alike.
    SetValued(kIndent, Number(points), range, true);
}
void LCocoaEditViewImpl::SetParagraphSpaceBefore(float points, const LEditRange& range) {
    SetValued(kAbove, Number(points), range, true);
}
void LCocoaEditViewImpl::SetParagraphSpaceAfter(float points, const LEditRange& range) {
    SetValued(kBelow, Number(points), range, true);
}
void LCocoaEditViewImpl::SetAlignmentX(int alignment, const LEditRange& range) {
    // A number outside 0 to 2 clears the alignment, after which GetAlignmentX gives -1.
    SetValued(kAlign, alignment >= 0 && alignment <= 2 ? Number(alignment) : "", range, true);
}

// --- readers

bool LCocoaEditViewImpl::GetBoldForRange(const LEditRange& range) const { return GetToggle("b", range); }
bool LCocoaEditViewImpl::GetItalicForRange(const LEditRange& range) const { return GetToggle("i", range); }
bool LCocoaEditViewImpl::GetUnderlineForRange(const LEditRange& range) const { return GetToggle("u", range); }
bool LCocoaEditViewImpl::GetStrikeOutForRange(const LEditRange& range) const { return GetToggle("s", range); }

double LCocoaEditViewImpl::GetFontSizeForRange(const LEditRange& range) const {
    std::string value = GetValued(kSize, range, false);
    // Text without a size tag is shown in the default font, so that size is the answer.
    return value.empty() ? kSystemFontSize : atof(value.c_str());
}

int32_t LCocoaEditViewImpl::GetFontColorForRange(const LEditRange& range) const {
    std::string value = GetValued(kColor, range, false);
    // No tag means black, matching SetFontColor, which stores none for black.
    return value.empty() ? 0 : int32_t(strtoul(value.c_str(), nullptr, 16));
}

int32_t LCocoaEditViewImpl::GetBackColorForRange(const LEditRange& range) const {
    std::string value = GetValued(kBackColor, range, false);
    // -1 for no tag, because 0 is a real black background.
    return value.empty() ? -1 : int32_t(strtoul(value.c_str(), nullptr, 16));
}

bool LCocoaEditViewImpl::GetFontForRange(const LEditRange& range, char (&family)[260]) const {
    // Cleared first, so the caller has a valid empty string when the result is false. A longer
    // name is cut to 259 bytes and the closing zero.
    family[0] = 0;
    std::string value;
    if (!WholeRangeValued(kFamily, range, &value)) return false;
    snprintf(family, sizeof family, "%s", value.c_str());
    return true;
}

float LCocoaEditViewImpl::GetFirstLineHeadIndent(const LEditRange& range) const {
    // atof gives 0 for the "" of a paragraph without the tag.
    return float(atof(GetValued(kIndent, range, true).c_str()));
}
float LCocoaEditViewImpl::GetParagraphSpaceBefore(const LEditRange& range) const {
    return float(atof(GetValued(kAbove, range, true).c_str()));
}
float LCocoaEditViewImpl::GetParagraphSpaceAfter(const LEditRange& range) const {
    return float(atof(GetValued(kBelow, range, true).c_str()));
}

int LCocoaEditViewImpl::GetAlignmentX(const LEditRange& range) const {
    // Tested here because GetValued returns "" for an empty text too, which would come out as -1.
    if (GetTextLength() == 0) return 0;
    std::string value = GetValued(kAlign, range, true);
    return value.empty() ? -1 : atoi(value.c_str());
}

void LCocoaEditViewImpl::OnBufferInsertAfter(GtkTextBuffer* buffer, GtkTextIter* location, const char* text,
                                             int length, void* self) {
    auto* view = static_cast<LCocoaEditViewImpl*>(self);
    // Text put in by SetRTFText brings its own attributes, so the typing ones must not be laid
    // over it.
    if (view->m_settingText || view->m_typing.empty()) return;
    // Relies on running after the buffer's own insertion, when location stands behind the new
    // text. The length is in bytes but the iterator moves by characters: "é" is two bytes and one
    // step back.
    GtkTextIter start = *location;
    gtk_text_iter_backward_chars(&start, int(g_utf8_strlen(text, length)));
    for (const std::string& name : view->m_typing) gtk_text_buffer_apply_tag(buffer, view->TagFor(name), &start, location);
}

// --- RTF

void LCocoaEditViewImpl::GetRTFTextLong(LStringLongTemplate<char>& out) const {
    if (GetTextLength() == 0) return;
    LRtfText rtf;
    // GTK counts the empty line after a final line break, so "a\n" gives two paragraphs.
    // SetRTFText puts breaks only between paragraphs and thus restores the same text.
    int lines = gtk_text_buffer_get_line_count(Buffer());
    for (int line = 0; line < lines; ++line) {
        GtkTextIter at, lineEnd;
        gtk_text_buffer_get_iter_at_line(Buffer(), &at, line);
        lineEnd = at;
        // Without the test an empty line would run on to the end of the next one, whose text would
        // then be written twice.
        if (!gtk_text_iter_ends_line(&lineEnd)) gtk_text_iter_forward_to_line_end(&lineEnd);
        LRtfParagraph paragraph;
        // Paragraph attributes are read at the line's first character, as GetValued does. A
        // missing one gives 0, and a missing alignment -1.
        paragraph.style.firstLineHeadIndent = float(atof(ValueAt(&at, kIndent).c_str()));
        paragraph.style.spaceBefore = float(atof(ValueAt(&at, kAbove).c_str()));
        paragraph.style.spaceAfter = float(atof(ValueAt(&at, kBelow).c_str()));
        std::string align = ValueAt(&at, kAlign);
        paragraph.style.alignment = align.empty() ? -1 : atoi(align.c_str());
        // Cuts the line at every tag edge, so the attributes at a run's start hold for all of it.
        // "abcdef" with "cd" bold gives the runs "ab", "cd" and "ef".
        while (gtk_text_iter_compare(&at, &lineEnd) < 0) {
            GtkTextIter next = at;
            // With no further edge, or one beyond this line, the run ends with the line; otherwise
            // it would take in the break and text of later lines.
            if (!gtk_text_iter_forward_to_tag_toggle(&next, nullptr) || gtk_text_iter_compare(&next, &lineEnd) > 0)
                next = lineEnd;
            LRtfRun run;
            GtkTextTagTable* table = gtk_text_buffer_get_tag_table(Buffer());
            auto has = [&](const char* name) {
                GtkTextTag* tag = gtk_text_tag_table_lookup(table, name);
                return tag && gtk_text_iter_has_tag(&at, tag);
            };
            run.style.bold = has("b");
            run.style.italic = has("i");
            run.style.underline = has("u");
            run.style.strikeOut = has("s");
            // No size tag gives 0 and no family tag "", which SetRTFText reads as not set.
            run.style.size = atof(ValueAt(&at, kSize).c_str());
            run.style.family = ValueAt(&at, kFamily);
            std::string color = ValueAt(&at, kColor), back = ValueAt(&at, kBackColor);
            // -1 marks a colour that isn't set, where GetFontColorForRange would say 0 for black.
            run.style.color = color.empty() ? -1 : int32_t(strtoul(color.c_str(), nullptr, 16));
            run.style.backColor = back.empty() ? -1 : int32_t(strtoul(back.c_str(), nullptr, 16));
            // GTK returns a new string, freed once the run has its copy.
            char* text = gtk_text_iter_get_text(&at, &next);
            run.text = text;
            g_free(text);
            if (!run.text.empty()) paragraph.runs.push_back(std::move(run));
            at = next;
        }
        rtf.paragraphs.push_back(std::move(paragraph));
    }
    std::string data = LRtfWrite(rtf);
    out = data.c_str();
}

bool LCocoaEditViewImpl::SetRTFText(const char* data, uint64_t length) {
    LRtfText rtf;
    // Parsed in full before the buffer is touched, so bad data leaves text, attributes and undo
    // history as they were.
    if (!LRtfRead(data, size_t(length), &rtf)) return false;
    // Keeps OnBufferInsertAfter from adding the typing attributes to the inserted runs. It has to
    // be reset on the way out, or later typing would lose them.
    m_settingText = true;
    gtk_text_buffer_set_text(Buffer(), "", 0);
    GtkTextIter end;
    for (size_t p = 0; p < rtf.paragraphs.size(); ++p) {
        const LRtfParagraph& paragraph = rtf.paragraphs[p];
        gtk_text_buffer_get_end_iter(Buffer(), &end);
        // Kept as an offset because each insertion invalidates older iterators; the run's start
        // below is kept the same way.
        int lineStart = gtk_text_iter_get_offset(&end);
        for (const LRtfRun& run : paragraph.runs) {
            gtk_text_buffer_get_end_iter(Buffer(), &end);
            int from = gtk_text_iter_get_offset(&end);
            gtk_text_buffer_insert(Buffer(), &end, run.text.c_str(), int(run.text.size()));
            GtkTextIter start;
            gtk_text_buffer_get_iter_at_offset(Buffer(), &start, from);
            gtk_text_buffer_get_end_iter(Buffer(), &end);
            const LRtfRunStyle& s = run.style;
            // The names are built with the same helpers and limits as in the setters, so the
            // setters and readers find these tags later. Black text gets no tag, a black
            // background does.
            std::vector<std::string> names;
            if (s.bold) names.push_back("b");
            if (s.italic) names.push_back("i");
            if (s.underline) names.push_back("u");
            if (s.strikeOut) names.push_back("s");
            if (s.size > 0) names.push_back(kSize + Number(s.size));
            if (!s.family.empty()) names.push_back(kFamily + s.family);
            if (s.color > 0) names.push_back(kColor + Hex(s.color));
            if (s.backColor >= 0) names.push_back(kBackColor + Hex(s.backColor));
            for (const std::string& name : names) gtk_text_buffer_apply_tag(Buffer(), TagFor(name), &start, &end);
        }
        GtkTextIter start;
        // The paragraph tags go on before the line break is added, so they cover the line without
        // its break, the same span as ParagraphIters gives.
        gtk_text_buffer_get_iter_at_offset(Buffer(), &start, lineStart);
        gtk_text_buffer_get_end_iter(Buffer(), &end);
        const LRtfParagraphStyle& ps = paragraph.style;
        std::vector<std::string> names;
        // Zero is the reader's answer without a tag, so none is made for it.
        if (ps.firstLineHeadIndent != 0) names.push_back(kIndent + Number(ps.firstLineHeadIndent));
        if (ps.spaceBefore != 0) names.push_back(kAbove + Number(ps.spaceBefore));
        if (ps.spaceAfter != 0) names.push_back(kBelow + Number(ps.spaceAfter));
        if (ps.alignment >= 0 && ps.alignment <= 2) names.push_back(kAlign + Number(ps.alignment));
        for (const std::string& name : names) gtk_text_buffer_apply_tag(Buffer(), TagFor(name), &start, &end);
        // Breaks go between paragraphs and not after the last: three paragraphs get two.
        if (p + 1 < rtf.paragraphs.size()) {
            gtk_text_buffer_get_end_iter(Buffer(), &end);
            gtk_text_buffer_insert(Buffer(), &end, "\n", 1);
        }
    }
    m_settingText = false;
    // The old steps hold character positions and values of the replaced text and would change the
    // wrong characters in the new one. Loading RTF therefore can't be undone.
    m_undo.clear();
    m_redo.clear();
    TextDidChange();
    return true;
}
