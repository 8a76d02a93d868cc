/*
 * Shows one point in time, held as seconds in m_value, as editable text with a drop-down calendar
 * when a date is part of it. Typed text is read on Enter, on loss of focus and before an arrow key
 * steps an element. Typing, stepping and picking a day all end in ChangeByUser, which sends the
 * change command around the update, while SetDateTime sets the value silently. ShowValue rewrites
 * the entry from m_value and records that text in m_shown, by which TakeTypedText tells whether
 * anything was typed.
 */
#include "framework/cocoa/LCocoaDateTimeImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/core/LTextUtils.h"
#include "framework/gui/LDateFieldLook.h"
#include "framework/gui/LWindow.h"

LCocoaDateTimeImpl::LCocoaDateTimeImpl(GtkWidget* box, GtkWidget* entry)
    : LCocoaControlImpl(LControlKind::DateTimePicker, box), m_field(entry) {}

LCocoaDateTimeImpl* LCocoaDateTimeImpl::Create(const LControlRequest& request) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    gtk_box_pack_start(GTK_BOX(box), entry, TRUE, TRUE, 0);
    LCocoaDateTimeImpl* picker = new LCocoaDateTimeImpl(box, entry);
    picker->SetTag(request.id);
    // Focus and text go to the entry; the box around it only holds the parts.
    picker->SetFocusWidget(entry);
    const int flags = request.dateTimeFlags;
    picker->m_showTime = (flags & 8) != 0;
    // Without bit 8 the date is shown whatever the other bits are, so at least one part is there:
    // 0 gives a date, 8 a time, 12 both.
    picker->m_showDate = !picker->m_showTime || (flags & 6) != 0;
    if (picker->m_showDate) {
        GtkWidget* button = gtk_menu_button_new();
        GtkWidget* popover = gtk_popover_new(button);
        picker->m_calendar = gtk_calendar_new();
        gtk_container_add(GTK_CONTAINER(popover), picker->m_calendar);
        // Opening the popover does not show its child, so the calendar is shown here once.
        gtk_widget_show(picker->m_calendar);
        gtk_menu_button_set_popover(GTK_MENU_BUTTON(button), popover);
        g_signal_connect(popover, "show", G_CALLBACK(OnPopoverShown), picker);
        g_signal_connect(picker->m_calendar, "day-selected", G_CALLBACK(OnDaySelected), picker);
        gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
        gtk_widget_show(button);
    }
    g_signal_connect(entry, "key-press-event", G_CALLBACK(OnKey), picker);
    g_signal_connect(entry, "focus-out-event", G_CALLBACK(OnFocusOut), picker);
    g_signal_connect(entry, "activate", G_CALLBACK(OnActivate), picker);
    gtk_widget_show(entry);
    // The first ShowValue has to come after m_showDate and m_showTime are set, since they choose
    // the text.
    picker->m_value = int64_t(time(nullptr));
    picker->ShowValue();
    gtk_widget_show(box);
    picker->SetFrame({request.x, request.y, request.width, request.height});
    return picker;
}

// Gives the text as it stands in the entry, including typing that has not been taken into m_value
// yet.
void LCocoaDateTimeImpl::GetText(LStringLongTemplate<char>& out) const { out = gtk_entry_get_text(GTK_ENTRY(m_field)); }

void LCocoaDateTimeImpl::ShowValue() {
    time_t t = time_t(m_value);
    struct tm local {};
    localtime_r(&t, &local);
    char date[64] = "", clock[32] = "";
    if (m_showDate) LDateLookFormat(LDateFieldGetLook(), t, date);
    if (m_showTime) snprintf(clock, sizeof clock, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    // The blank between the parts is the one ReadTyped splits at when the text is read back.
    snprintf(m_shown, sizeof m_shown, "%s%s%s", date, m_showDate && m_showTime ? " " : "", clock);
    // Stepping with the arrow keys keeps the cursor in the element it steps.
    const int cursor = gtk_editable_get_position(GTK_EDITABLE(m_field));
    gtk_entry_set_text(GTK_ENTRY(m_field), m_shown);
    if (gtk_widget_has_focus(m_field)) gtk_editable_set_position(GTK_EDITABLE(m_field), cursor);
}

// Replaces the value and any typing not yet taken; the flag keeps SendChangeCommand quiet
// meanwhile.
void LCocoaDateTimeImpl::SetDateTime(int64_t seconds) {
    m_disableChangedCmd = true;
    m_value = seconds;
    ShowValue();
    m_disableChangedCmd = false;
}

// Looks the owner window up on each call and does nothing without a living one. A command of 0
// means none is set, and then a visible window just updates its controls.
void LCocoaDateTimeImpl::SendChangeCommand() {
    if (m_disableChangedCmd) return;
    LWindow* window = LCocoaFindOwnerWindow(this);
    if (!window || !window->IsAlive()) return;
    int command = GetChangeCommand();
    if (command != 0) LWindow::LWindowSendCommand(window, command, 0);
    else if (window->IsVisible()) window->UpdateControls();
}

// An insensitive control keeps its value and sends nothing. During the first command m_value is
// still the old value, and whatever is set in between is overwritten by seconds.
void LCocoaDateTimeImpl::ChangeByUser(int64_t seconds) {
    if (!gtk_widget_is_sensitive(Widget())) return;
    // Once as the new value is proposed, once after it is taken.
    SendChangeCommand();
    m_value = seconds;
    ShowValue();
    SendChangeCommand();
}

namespace {

// Reads "h:m" or "h:m:s" (full-width digits and colons too) into the fields of local.
bool ReadClock(const char* text, struct tm& local) {
    // One slot each for hour, minute and second; group is the slot being filled. "9:05" gives 9, 5
    // and 0, as missing seconds count as zero. Blanks are skipped, and local is written only once
    // the whole text has passed.
    int value[3] = {0, 0, 0}, digits[3] = {0, 0, 0}, group = 0;
    for (const char* p = text; *p;) {
        char half = 0;
        uint64_t length = LTextHalfWidthForm(p, half);
        // With no half-width form the byte stands for itself, and the length of 1 keeps the loop
        // moving.
        if (length == 0) half = *p, length = 1;
        p += length;
        if (half >= '0' && half <= '9') {
            if (++digits[group] > 2) return false;
            value[group] = value[group] * 10 + (half - '0');
        } else if (half == ':') {
            // A colon needs a digit before it, and a third colon is refused before group could
            // index past the arrays.
            if (digits[group] == 0 || ++group > 2) return false;
        } else if (half != ' ') {
            return false;
        }
    }
    // Refuses a bare number such as "12" and a trailing colon as in "12:".
    if (group == 0 || digits[group] == 0 || value[0] > 23 || value[1] > 59 || value[2] > 59) return false;
    local.tm_hour = value[0];
    local.tm_min = value[1];
    local.tm_sec = value[2];
    return true;
}

}  // namespace

// Starts from the current value, so a part that is not shown keeps its old setting: a new date
// keeps the time of day, a new time keeps the day. On failure out is left alone.
bool LCocoaDateTimeImpl::ReadTyped(const char* text, int64_t& out) const {
    time_t t = time_t(m_value);
    struct tm local {};
    localtime_r(&t, &local);
    std::string date = text, clock;
    if (m_showTime) {
        // The time is the last blank-parted part of a date and time, the whole text of a time.
        size_t blank = m_showDate ? date.find_last_of(' ') : std::string::npos;
        if (m_showDate && blank == std::string::npos) return false;
        clock = m_showDate ? date.substr(blank + 1) : date;
        date = m_showDate ? date.substr(0, blank) : "";
        if (!ReadClock(clock.c_str(), local)) return false;
    }
    if (m_showDate) {
        int year = 0, month = 0, day = 0;
        if (!LDateLookRead(LDateFieldGetLook(), date.c_str(), year, month, day)) return false;
        // struct tm counts years from 1900 and months from 0, so March 2024 is 124 and 2.
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
    }
    // Lets mktime work out daylight saving for the new date; the old date's setting could shift
    // the time by an hour.
    local.tm_isdst = -1;
    time_t read = mktime(&local);
    if (read == time_t(-1)) return false;
    out = int64_t(read);
    return true;
}

// Returns false only for unreadable text. Unchanged text returns early, so merely leaving the
// field sends no command.
bool LCocoaDateTimeImpl::TakeTypedText() {
    const char* typed = gtk_entry_get_text(GTK_ENTRY(m_field));
    if (strcmp(typed, m_shown) == 0) return true;
    int64_t read = 0;
    if (!ReadTyped(typed, read)) {
        // The old text goes back first, so a focus loss after a failed Enter finds nothing typed
        // and shows no second tip.
        ShowValue();
        LWindow* window = LCocoaFindOwnerWindow(this);
        if (window && window->IsAlive() && window->IsVisible())
            window->ShowBubbleTip(Tag(), kDateUnreadableText);
        return false;
    }
    // The same value in another spelling, such as "9:5:0" for 09:05:00, is just rewritten in the
    // usual form, without a command.
    if (read != m_value) ChangeByUser(read);
    else ShowValue();
    return true;
}

// Returns 0 to 5 for year, month, day, hour, minute and second, the codes StepElement switches on.
int LCocoaDateTimeImpl::ElementAtCursor() const {
    // The digit groups in the order shown: the date's in the look's order, then the time's.
    int shown[6], count = 0;
    if (m_showDate) {
        const int order = LDateFieldGetLook().order;
        const int ymd[3] = {0, 1, 2}, dmy[3] = {2, 1, 0}, mdy[3] = {1, 2, 0};
        const int* groups = order == kDateOrderYMD ? ymd : order == kDateOrderDMY ? dmy : mdy;
        for (int i = 0; i < 3; i++) shown[count++] = groups[i];
    }
    if (m_showTime)
        for (int e : {3, 4, 5}) shown[count++] = e;
    const char* text = gtk_entry_get_text(GTK_ENTRY(m_field));
    const int cursor = gtk_editable_get_position(GTK_EDITABLE(m_field));
    int group = 0;
    // Counts the digit groups that end before the cursor. In "09:05:00" position 2 is still in the
    // hour, while position 4 has passed one colon and gives the minute.
    for (int i = 0; i < cursor && text[i]; i++)
        if ((text[i] < '0' || text[i] > '9') && i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9') group++;
    // Text after the last group would count one too many, so it is held to the last element.
    return shown[std::min(group, count - 1)];
}

// Takes pending typing first, so the step starts from what the user sees; unreadable text cancels
// it.
void LCocoaDateTimeImpl::StepElement(int delta) {
    if (!TakeTypedText()) return;
    time_t t = time_t(m_value);
    struct tm local {};
    localtime_r(&t, &local);
    switch (ElementAtCursor()) {
    case 0: local.tm_year += delta; break;
    case 1: local.tm_mon += delta; break;
    case 2: local.tm_mday += delta; break;
    case 3: local.tm_hour += delta; break;
    case 4: local.tm_min += delta; break;
    default: local.tm_sec += delta; break;
    }
    local.tm_isdst = -1;
    // mktime carries overflow into the next element: minute 59 plus one becomes the next hour, and
    // January 31 plus one month lands in early March.
    time_t stepped = mktime(&local);
    if (stepped != time_t(-1)) ChangeByUser(int64_t(stepped));
}

int LCocoaDateTimeImpl::OnKey(GtkWidget*, void* event, void* self) {
    LCocoaDateTimeImpl* picker = static_cast<LCocoaDateTimeImpl*>(self);
    const GdkEventKey* key = static_cast<const GdkEventKey*>(event);
    // Keys with these modifiers stay with the entry; a plain Up or Down is consumed by returning
    // TRUE.
    if (key->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK)) return FALSE;
    switch (key->keyval) {
    case GDK_KEY_Up: picker->StepElement(1); return TRUE;
    case GDK_KEY_Down: picker->StepElement(-1); return TRUE;
    default: return FALSE;
    }
}

int LCocoaDateTimeImpl::OnFocusOut(GtkWidget*, void*, void* self) {
    static_cast<LCocoaDateTimeImpl*>(self)->TakeTypedText();
    // FALSE lets the entry do its own focus-out handling too.
    return FALSE;
}

void LCocoaDateTimeImpl::OnActivate(GtkWidget*, void* self) { static_cast<LCocoaDateTimeImpl*>(self)->TakeTypedText(); }

namespace {

int TextWidth(GtkWidget* widget, const char* text) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
}

// The calendar sizes its day columns from single digits, which in some locales and
// fonts leaves no room between two-digit days ("2728293031"): it is given seven
// columns of the widest day number or weekday name and a gap of half a digit pair.
void WidenDayColumns(GtkWidget* calendar) {
    int widest = TextWidth(calendar, "00");
    for (int day = 10; day <= 31; day++) {
        char text[8];
        snprintf(text, sizeof text, "%d", day);
        widest = std::max(widest, TextWidth(calendar, text));
    }
    for (int weekday = 0; weekday < 7; weekday++) {
        struct tm t {};
        t.tm_wday = weekday;
        char name[64] = "";
        strftime(name, sizeof name, "%a", &t);
        widest = std::max(widest, TextWidth(calendar, name));
    }
    // The gap is at least 6 pixels. A widest text of 20 gives a column of 30 and a request of 210
    // + 20 = 230; the height is left to the calendar.
    const int column = widest + std::max(6, widest / 2);
    gtk_widget_set_size_request(calendar, 7 * column + 2 * column / 3, -1);
}

}  // namespace

void LCocoaDateTimeImpl::OnPopoverShown(GtkWidget*, void* self) {
    LCocoaDateTimeImpl* picker = static_cast<LCocoaDateTimeImpl*>(self);
    WidenDayColumns(picker->m_calendar);
    time_t t = time_t(picker->m_value);
    struct tm local {};
    localtime_r(&t, &local);
    // Blocked so that setting the calendar from the value does not come back as a user's choice.
    // Function and data must match those connected in Create.
    g_signal_handlers_block_by_func(picker->m_calendar, reinterpret_cast<void*>(OnDaySelected), picker);
    // The calendar counts months from 0 as struct tm does, but takes the full year.
    gtk_calendar_select_month(GTK_CALENDAR(picker->m_calendar), guint(local.tm_mon), guint(local.tm_year + 1900));
    gtk_calendar_select_day(GTK_CALENDAR(picker->m_calendar), guint(local.tm_mday));
    g_signal_handlers_unblock_by_func(picker->m_calendar, reinterpret_cast<void*>(OnDaySelected), picker);
}

void LCocoaDateTimeImpl::OnDaySelected(GtkWidget* calendar, void* self) {
    LCocoaDateTimeImpl* picker = static_cast<LCocoaDateTimeImpl*>(self);
    guint year = 0, month = 0, day = 0;
    gtk_calendar_get_date(GTK_CALENDAR(calendar), &year, &month, &day);
    // The time of day comes from the current value; only the date is replaced.
    time_t t = time_t(picker->m_value);
    struct tm local {};
    localtime_r(&t, &local);
    local.tm_year = int(year) - 1900;
    local.tm_mon = int(month);
    local.tm_mday = int(day);
    local.tm_isdst = -1;
    time_t chosen = mktime(&local);
    // Picking the day already set sends no command.
    if (chosen != time_t(-1) && int64_t(chosen) != picker->m_value) picker->ChangeByUser(int64_t(chosen));
}
