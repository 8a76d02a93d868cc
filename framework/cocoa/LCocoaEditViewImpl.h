#pragma once
// The text view of the window layer for more than a one-line field (notes, e-mail
// texts, message texts), or a single line with the same filters. It sits inside a
// scroll view whose tag is the control id, and tells its window about focus, text
// changes and clicks as commands. Lengths and indexes count characters; the length
// limit counts UTF-16 units. Main thread.
#include <cstdint>
#include <string>

#include "framework/cocoa/LCocoaControlImpl.h"
#include "framework/gui/LEditFlags.h"

class LCustomCocoaScrollView;
class LWindow;
typedef struct _GtkTextBuffer GtkTextBuffer;
typedef struct _GtkTextIter GtkTextIter;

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
    void SetEnabled(bool enabled) override;
    bool IsViewEnabled() const { return m_enabled; }
    void SetVerticalScroll(bool on);
    void SetHorizontalScroll(bool on);

    // --- selection
    void SetSelectionRange(const LEditRange& range);
    int GetTextLength() const;

    // --- commands without a window setter of their own (-1: only a refresh)
    void SetRightClickCommand(int command) { m_rightClickCommand = command; }
    void SetEndEditCommand(int command) { m_endEditCommand = command; }
    void SetClickCommand(int command) { m_clickCommand = command; }
    void SetDoubleClickCommand(int command) { m_doubleClickCommand = command; }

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


    LWindow* m_window;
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
    int m_clickCommand = -1;
    int m_doubleClickCommand = -1;
    unsigned m_clickTimer = 0;
};
