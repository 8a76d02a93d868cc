#pragma once
// A date-time picker: the elements the flags choose (year/month/day, hour:minute:
// second, or both) in a field where Left and Right pick an element and Up and Down
// step it, with a calendar in a popover for dates. A change by the user sends the
// change command before the new value is stored and again after it; the program's
// own value sends nothing.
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
    // Steps the current element by delta (as the arrow keys do).
    void StepElement(int delta);
    int GetElement() const { return m_element; }
    int ElementCount() const { return m_elementCount; }
    void GetText(LStringLongTemplate<char>& out) const override;

private:
    LCocoaDateTimeImpl(GtkWidget* box, GtkWidget* entry);
    void ShowValue();
    void SendChangeCommand();
    static int OnKey(GtkWidget*, void* event, void* self);
    static void OnDaySelected(GtkWidget* calendar, void* self);
    static void OnPopoverShown(GtkWidget*, void* self);

    GtkWidget* m_field;
    GtkWidget* m_calendar = nullptr;
    bool m_showDate = true, m_showTime = false;
    int m_elements[6] = {};  // 0 year, 1 month, 2 day, 3 hour, 4 minute, 5 second
    int m_elementCount = 0;
    int m_element = 0;
    int64_t m_value = 0;
    bool m_disableChangedCmd = false;
};
