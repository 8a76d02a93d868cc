#include "framework/cocoa/LCocoaDateTimeImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/gui/LWindow.h"

LCocoaDateTimeImpl::LCocoaDateTimeImpl(GtkWidget* box, GtkWidget* entry)
    : LCocoaControlImpl(LControlKind::DateTimePicker, box), m_field(entry) {}

LCocoaDateTimeImpl* LCocoaDateTimeImpl::Create(const LControlRequest& request) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
    GtkWidget* entry = gtk_entry_new();
    gtk_editable_set_editable(GTK_EDITABLE(entry), FALSE);
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
    gtk_box_pack_start(GTK_BOX(box), entry, TRUE, TRUE, 0);
    LCocoaDateTimeImpl* picker = new LCocoaDateTimeImpl(box, entry);
    picker->SetTag(request.id);
    const int flags = request.dateTimeFlags;
    picker->m_showTime = (flags & 8) != 0;
    picker->m_showDate = !picker->m_showTime || (flags & 6) != 0;
    if (picker->m_showDate)
        for (int e : {0, 1, 2}) picker->m_elements[picker->m_elementCount++] = e;
    if (picker->m_showTime)
        for (int e : {3, 4, 5}) picker->m_elements[picker->m_elementCount++] = e;
    if (picker->m_showDate) {
        GtkWidget* button = gtk_menu_button_new();
        GtkWidget* popover = gtk_popover_new(button);
        picker->m_calendar = gtk_calendar_new();
        gtk_container_add(GTK_CONTAINER(popover), picker->m_calendar);
        gtk_widget_show(picker->m_calendar);
        gtk_menu_button_set_popover(GTK_MENU_BUTTON(button), popover);
        g_signal_connect(popover, "show", G_CALLBACK(OnPopoverShown), picker);
        g_signal_connect(picker->m_calendar, "day-selected", G_CALLBACK(OnDaySelected), picker);
        gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
        gtk_widget_show(button);
    }
    g_signal_connect(entry, "key-press-event", G_CALLBACK(OnKey), picker);
    gtk_widget_show(entry);
    picker->m_value = int64_t(time(nullptr));
    picker->ShowValue();
    gtk_widget_show(box);
    picker->SetFrame({request.x, request.y, request.width, request.height});
    return picker;
}

void LCocoaDateTimeImpl::GetText(LStringLongTemplate<char>& out) const { out = gtk_entry_get_text(GTK_ENTRY(m_field)); }

void LCocoaDateTimeImpl::ShowValue() {
    time_t t = time_t(m_value);
    struct tm local {};
    localtime_r(&t, &local);
    char text[64] = "";
    if (m_showDate && m_showTime)
        snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    else if (m_showTime)
        snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    else
        snprintf(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    gtk_entry_set_text(GTK_ENTRY(m_field), text);
}

void LCocoaDateTimeImpl::SetDateTime(int64_t seconds) {
    m_disableChangedCmd = true;
    m_value = seconds;
    ShowValue();
    m_disableChangedCmd = false;
}

void LCocoaDateTimeImpl::SendChangeCommand() {
    if (m_disableChangedCmd) return;
    LWindow* window = LCocoaFindOwnerWindow(this);
    if (!window || !window->IsAlive()) return;
    int command = GetChangeCommand();
    if (command != 0) LWindow::LWindowSendCommand(window, command, 0);
    else if (window->IsVisible()) window->UpdateControls();
}

void LCocoaDateTimeImpl::ChangeByUser(int64_t seconds) {
    if (!gtk_widget_is_sensitive(Widget())) return;
    // Once as the new value is proposed, once after it is taken.
    SendChangeCommand();
    m_value = seconds;
    ShowValue();
    SendChangeCommand();
}

void LCocoaDateTimeImpl::StepElement(int delta) {
    if (m_elementCount == 0) return;
    time_t t = time_t(m_value);
    struct tm local {};
    localtime_r(&t, &local);
    switch (m_elements[m_element]) {
    case 0: local.tm_year += delta; break;
    case 1: local.tm_mon += delta; break;
    case 2: local.tm_mday += delta; break;
    case 3: local.tm_hour += delta; break;
    case 4: local.tm_min += delta; break;
    default: local.tm_sec += delta; break;
    }
    local.tm_isdst = -1;
    time_t stepped = mktime(&local);
    if (stepped != time_t(-1)) ChangeByUser(int64_t(stepped));
}

int LCocoaDateTimeImpl::OnKey(GtkWidget*, void* event, void* self) {
    LCocoaDateTimeImpl* picker = static_cast<LCocoaDateTimeImpl*>(self);
    const GdkEventKey* key = static_cast<const GdkEventKey*>(event);
    if (key->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK)) return FALSE;
    switch (key->keyval) {
    case GDK_KEY_Up: picker->StepElement(1); return TRUE;
    case GDK_KEY_Down: picker->StepElement(-1); return TRUE;
    case GDK_KEY_Left: picker->m_element = std::max(0, picker->m_element - 1); return TRUE;
    case GDK_KEY_Right: picker->m_element = std::min(picker->m_elementCount - 1, picker->m_element + 1); return TRUE;
    default: return FALSE;
    }
}

void LCocoaDateTimeImpl::OnPopoverShown(GtkWidget*, void* self) {
    LCocoaDateTimeImpl* picker = static_cast<LCocoaDateTimeImpl*>(self);
    time_t t = time_t(picker->m_value);
    struct tm local {};
    localtime_r(&t, &local);
    g_signal_handlers_block_by_func(picker->m_calendar, reinterpret_cast<void*>(OnDaySelected), picker);
    gtk_calendar_select_month(GTK_CALENDAR(picker->m_calendar), guint(local.tm_mon), guint(local.tm_year + 1900));
    gtk_calendar_select_day(GTK_CALENDAR(picker->m_calendar), guint(local.tm_mday));
    g_signal_handlers_unblock_by_func(picker->m_calendar, reinterpret_cast<void*>(OnDaySelected), picker);
}

void LCocoaDateTimeImpl::OnDaySelected(GtkWidget* calendar, void* self) {
    LCocoaDateTimeImpl* picker = static_cast<LCocoaDateTimeImpl*>(self);
    guint year = 0, month = 0, day = 0;
    gtk_calendar_get_date(GTK_CALENDAR(calendar), &year, &month, &day);
    time_t t = time_t(picker->m_value);
    struct tm local {};
    localtime_r(&t, &local);
    local.tm_year = int(year) - 1900;
    local.tm_mon = int(month);
    local.tm_mday = int(day);
    local.tm_isdst = -1;
    time_t chosen = mktime(&local);
    if (chosen != time_t(-1) && int64_t(chosen) != picker->m_value) picker->ChangeByUser(int64_t(chosen));
}
