#pragma once
// The text view of the window layer for more than a one-line field (notes, e-mail
// texts, message texts), or a single line with the same filters. It sits inside a
// scroll view whose tag is the control id, and tells its window about focus, text
// changes and clicks as commands. Lengths and indexes count characters; the length
// limit counts UTF-16 units. Main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/gui/LEditFlags.h"

class LCustomCocoaScrollView;
class LWindow;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextIter GtkTextIter;
typedef struct _GtkTextTag GtkTextTag;

struct LEditRange {
    uint64_t location = 0;
    uint64_t length = 0;
    bool operator==(const LEditRange& o) const { return location == o.location && length == o.length; }
};

class LCocoaEditViewImpl : public LCocoaControlImpl {
public:
    // The scroll view (tag id) with the edit view as its document, at the rectangle in
    // points; the caller adds the scroll view to a content view.
    static LCustomCocoaScrollView* CreateInScrollView(int id, const LEditFlags& flags, const LCocoaRect& frame,
                                                      LWindow* window);
    LCocoaEditViewImpl(const LCocoaRect& rect, LWindow* window, const LEditFlags& flags);
    ~LCocoaEditViewImpl() override;
    // The edit view shown by a scroll view (null for another document).
    static LCocoaEditViewImpl* FromScrollView(LCocoaView* view);
    static LCocoaEditViewImpl* FromView(LCocoaView* view);

    GtkTextBuffer* Buffer() const;
    // The scroll view around it (its tag is the control id); null before it is placed.
    LCocoaView* ScrollView() const { return Superview(); }
    int ControlId() const;

    // --- text
    // A single-line view turns every line feed into a blank first. The limit and the
    // filters are for the user's edits only.
    void SetText(const char* utf8) override;
    void GetText(LStringLongTemplate<char>& out) const override;
    void SetInt(int value);
    int GetInt() const;
    void SetMaximumTextLength(uint64_t length) override;
    void SetReadonly(bool readOnly);
    bool IsTextChanged() const override { return m_textChanged; }
    void SetTextChanged(bool changed) { m_textChanged = changed; }
    void SetPlaceholder(const char* utf8) override { SetPrompt(utf8); }
    void SetPrompt(const char* utf8);
    const std::string& GetPrompt() const { return m_prompt; }
    void SetEnabled(bool enabled) override;
    bool IsViewEnabled() const { return m_enabled; }
    void SetVerticalScroll(bool on);
    void SetHorizontalScroll(bool on);

    // --- selection and lines
    // Interface: the selection as start and length in characters.
    LEditRange GetSelectionRange() const;
    void SetSelectionRange(const LEditRange& range);
    // Interface: the text's lines: their count (by breaks or as wrapped), a line's first
    // character and length, the line of a character.
    int GetNumberOfLinesBasedOnLineBreaks() const;
    int GetNumberOfLinesWrappedText() const;
    int GetCharIndexOfLine(int line) const;
    int GetLineLength(int charIndex) const;
    int GetLineFromCharIndex(int charIndex) const;
    int GetTextLength() const;

    // --- commands without a window setter of their own (-1: only a refresh)
    void SetRightClickCommand(int command) { m_rightClickCommand = command; }
    void SetEndEditCommand(int command) { m_endEditCommand = command; }
    // Interface: the command sent when typing meets the maximum length.
    void SetLimitCommand(int command) { m_limitCommand = command; }
    void SetClickCommand(int command) { m_clickCommand = command; }
    void SetDoubleClickCommand(int command) { m_doubleClickCommand = command; }

    // --- rich text (LCocoaEditViewRichText.cpp). An empty range changes what the next
    // typed text gets; a non-empty one changes the text and can be undone (the font
    // setters only inside the text).
    // Interface: character and paragraph attributes set on the selection or a range.
    void SetBold(bool on, const LEditRange& range);
    void SetItalic(bool on, const LEditRange& range);
    void SetUnderline(bool on, const LEditRange& range);
    void SetStrikeOut(bool on, const LEditRange& range);
    void SetFontSize(double points, const LEditRange& range);
    void SetFont(const char* family, const LEditRange& range);
    // Interface: colours as 0xRRGGBB; -1 is none (black for the text colour).
    void SetFontColor(int32_t rgb, const LEditRange& range);
    void SetBackColor(int32_t rgb, const LEditRange& range);
    // Interface: the paragraph's indent, spacing and alignment.
    void SetFirstLineHeadIndent(float points, const LEditRange& range);
    void SetParagraphSpaceBefore(float points, const LEditRange& range);
    void SetParagraphSpaceAfter(float points, const LEditRange& range);
    void SetAlignmentX(int alignment, const LEditRange& range);
    // Test seam: the tests read the attributes a range carries through these.
    bool GetBoldForRange(const LEditRange& range) const;
    bool GetItalicForRange(const LEditRange& range) const;
    bool GetUnderlineForRange(const LEditRange& range) const;
    bool GetStrikeOutForRange(const LEditRange& range) const;
    double GetFontSizeForRange(const LEditRange& range) const;
    int32_t GetFontColorForRange(const LEditRange& range) const;
    int32_t GetBackColorForRange(const LEditRange& range) const;
    // Test seam: the tests read the paragraph attributes of a range through these.
    // True with the family when the whole range (or the typing font) has one.
    bool GetFontForRange(const LEditRange& range, char (&family)[260]) const;
    float GetFirstLineHeadIndent(const LEditRange& range) const;
    float GetParagraphSpaceBefore(const LEditRange& range) const;
    float GetParagraphSpaceAfter(const LEditRange& range) const;
    // Test seam: the tests read the paragraph's alignment through it.
    // 0, 1 or 2; 0 without a paragraph, -1 for a paragraph without an alignment.
    int GetAlignmentX(const LEditRange& range) const;
    // The view's own undo history (also Ctrl+Z and Ctrl+Shift+Z).
    bool Undo();
    bool Redo();
    // Interface: the text in its RTF form.
    // RTF of the whole text; out is left alone when the text is empty.
    void GetRTFTextLong(LStringLongTemplate<char>& out) const;
    // Interface: the text replaced from RTF.
    // Replaces the text; false, with the text unchanged, for data that is no good.
    bool SetRTFText(const char* data, uint64_t length);

    // The text-change handling that follows a change by the user or the program.
    void TextDidChange();

private:
    static void OnBufferInsert(GtkTextBuffer*, GtkTextIter* location, const char* text, int length, void* self);
    static void OnBufferDelete(GtkTextBuffer*, GtkTextIter* start, GtkTextIter* end, void* self);
    static void OnBufferChanged(GtkTextBuffer*, void* self);
    static int OnKeyPress(GtkWidget*, void* event, void* self);
    static int OnButtonPress(GtkWidget*, void* event, void* self);
    static int OnFocusIn(GtkWidget*, void* event, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static int OnDrawAfter(GtkWidget*, struct _cairo* cr, void* self);
    static int OnSingleClickTimer(void* self);
    void SendCommand(int command);
    bool HasFocus() const;
    void SelectedIters(GtkTextIter* start, GtkTextIter* end) const;

    // Rich-text helpers.
    struct RunAttribute;
    GtkTextTag* TagFor(const std::string& name);
    bool RangeInside(const LEditRange& range) const;
    void Iters(const LEditRange& range, GtkTextIter* start, GtkTextIter* end) const;
    void ParagraphIters(const LEditRange& range, GtkTextIter* start, GtkTextIter* end) const;
    void SetToggle(const char* name, bool on, const LEditRange& range);
    bool GetToggle(const char* name, const LEditRange& range) const;
    void SetValued(const char* prefix, const std::string& value, const LEditRange& range, bool paragraph);
    std::string GetValued(const char* prefix, const LEditRange& range, bool paragraph) const;
    bool WholeRangeValued(const char* prefix, const LEditRange& range, std::string* value) const;
    void RegisterUndo(std::function<void()> undo);
    static void OnBufferInsertAfter(GtkTextBuffer*, GtkTextIter* location, const char* text, int length, void* self);

    LWindow* m_window;
    std::vector<std::string> m_typing;  // tag names the next typed text gets
    std::vector<std::function<void()>> m_undo, m_redo;
    bool m_undoing = false, m_redoing = false;
    bool m_isUppercase, m_isLowercase, m_isNumber, m_isSingleline;
    bool m_textChanged = false;
    bool m_isDoubleClick = false;
    uint64_t m_maximumLength;
    bool m_enabled = true;
    LEditRange m_savedSelection;
    bool m_validSavedSelection = false;
    bool m_handlingTextChange = false;
    bool m_settingText = false;
    bool m_inserting = false;
    bool m_richText;
    std::string m_prompt;
    int m_rightClickCommand = -1;
    int m_endEditCommand = -1;
    int m_limitCommand = -1;
    int m_clickCommand = -1;
    int m_doubleClickCommand = -1;
    unsigned m_clickTimer = 0;
};
