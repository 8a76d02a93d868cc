#pragma once
// A date-time picker: the elements the flags choose (the date in the business's look,
// hour:minute:second, or both) in a field that takes a typed value when it is left or
// Return is pressed, and where Up and Down step the element at the cursor; a calendar
// in a popover for dates. A typed text that names no date is refused with a tip at the
// field and the previous value stays. A change by the user sends the change command
// before the new value is stored and again after it; the program's own value sends
// nothing.
#include <cstdint>

#include "framework/cocoa/LCocoaControlImpl.h"

class LCocoaDateTimeImpl : public LCocoaControlImpl {
public:
    static LCocoaDateTimeImpl* Create(const LControlRequest& request);

    int64_t GetDateTime() const { return m_value; }
    // Sends nothing.
    void SetDateTime(int64_t seconds);
    // The user's change: command, store, command.
    void ChangeByUser(int64_t seconds);
    // Steps the element at the field's cursor by delta (as the arrow keys do).
    void StepElement(int delta);
    // Reads what the user typed: false (and the previous value shown again, with the
    // refusal's tip) when it names no date or time. An untouched text is true.
    bool TakeTypedText();
    void GetText(LStringLongTemplate<char>& out) const override;

private:
    LCocoaDateTimeImpl(GtkWidget* box, GtkWidget* entry);
    void ShowValue();
    void SendChangeCommand();
    // The element (0 year .. 5 second) that the cursor stands in.
    int ElementAtCursor() const;
    bool ReadTyped(const char* text, int64_t& out) const;
    static int OnKey(GtkWidget*, void* event, void* self);
    static int OnFocusOut(GtkWidget*, void* event, void* self);
    static void OnActivate(GtkWidget*, void* self);
    static void OnDaySelected(GtkWidget* calendar, void* self);
    static void OnPopoverShown(GtkWidget*, void* self);

    GtkWidget* m_field;
    GtkWidget* m_calendar = nullptr;
    bool m_showDate = true, m_showTime = false;
    int64_t m_value = 0;
    char m_shown[64] = "";  // the text as last shown, to tell a typed change
    bool m_disableChangedCmd = false;
};
