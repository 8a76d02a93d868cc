// Date fields as a user fills them: a click into the field, the text selected and a
// date typed in the business's look, then Tab; what does not name a day is refused
// with a tip and the previous date stays. The calendar's picture at the test's scale.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LDateFieldLook.h"
#include "framework/gui/LEditFlags.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Drives a date field with real clicks and keys and checks the stored time, the text shown, the
// commands sent and the tip. RunWithField sets the look, builds the dialog and sets the starting
// date, then hands over to the test's own steps; TypeIntoField and Part do the work inside the
// field. The look is shared by the whole program, so LookGuard puts the earlier one back after
// each run.
enum { kDate = 30, kNext = 31, kDateCommand = 900 };

// Keeps commands in the order they arrive, without the window-ready and OK commands, so that a
// test can compare the list with just what the field sent.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
};

// The date field is a container: child 0 is the text entry and child 1 the button that opens the
// calendar. The list from GTK is a new one and is freed here; the widgets in it still belong to
// the container.
GtkWidget* Part(LWindow* window, int index) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), kDate);
    GList* children = gtk_container_get_children(GTK_CONTAINER(view->Widget()));
    GtkWidget* part = GTK_WIDGET(g_list_nth_data(children, guint(index)));
    g_list_free(children);
    return part;
}

std::string Shown(LWindow* window) {
    return gtk_entry_get_text(GTK_ENTRY(Part(window, 0)));
}

// A click into the field, all of it selected, text typed and Tab to the next field.
void TypeIntoField(LWindow* window, const char* text) {
    ASSERT_TRUE(PressWidget(Part(window, 0)));
    // Keys go to whatever has the focus, so nothing is sent until the entry has it.
    ASSERT_TRUE(PumpUntil([&] { return gtk_widget_has_focus(Part(window, 0)); }, kUserWaitMs));
    // With everything selected, the typed text replaces the old date instead of being inserted
    // into it.
    SendKey(window, GDK_KEY_a, GDK_CONTROL_MASK);
    ASSERT_TRUE(TypeText(GtkWindowOf(window), text));
    // Tab must wait until the whole text has arrived, or the field would be left with a partly
    // typed date.
    ASSERT_TRUE(PumpUntil([&] { return Shown(window) == text; }, kUserWaitMs)) << Shown(window);
    SendKey(window, GDK_KEY_Tab);
    // Losing the focus is what makes the field read its text, so callers can check the result once
    // this returns. A failed ASSERT here ends only this helper, and the caller's checks still run.
    ASSERT_TRUE(PumpUntil([&] { return !gtk_widget_has_focus(Part(window, 0)); }, kUserWaitMs));
    PumpUntilIdle();
}

// Reads the look when constructed and restores it when destroyed, so it comes back on every way
// out of the scope.
struct LookGuard {
    LDateLook saved = LDateFieldGetLook();
    ~LookGuard() { LDateFieldSetLook(saved); }
};

// A dialog with the date field (in look, showing start) and a text input after it; the
// look in force before comes back afterwards.
void RunWithField(const LDateLook& look, int64_t start, const std::function<void(Recorder*)>& inspect) {
    // Must come before LDateFieldSetLook, or the guard would save the test's look instead of the
    // earlier one.
    LookGuard guard;
    LDateFieldSetLook(look);
    Recorder dialog;
    dialog.init = [](ReadyDialog* d) {
        d->CreateDateTimePickerAtRect(kDate, 20, 20, 180, 0);
        d->CreateTextInputAtRect(kNext, LEditFlags(), 20, 60, 180);
        d->SetDateTimeChangeCommand(kDate, kDateCommand);
    };
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        d->SetDateTime(kDate, start);
        // Cleared after the starting date is set, so the list holds only what the test's own steps
        // cause. The cast holds because the running dialog is the Recorder above.
        static_cast<Recorder*>(d)->commands.clear();
        inspect(static_cast<Recorder*>(d));
    };
    RunReadyDialog(dialog, 320, 300);
    EXPECT_TRUE(inspected);
}

TEST(DateField, ATypedDateInTheBusinesssLookIsTakenKeepingTheTimeOfDay) {
    struct Case {
        LDateLook look;
        const char* shownBefore;
        const char* typed;
        int year, month, day;
        const char* shownAfter;
    } cases[] = {
        {{kDateOrderYMD, '/', false}, "2026/12/31", "2027/3/9", 2027, 3, 9, "2027/03/09"},
        {{kDateOrderDMY, '.', true}, "31.12.26", "10.3.27", 2027, 3, 10, "10.03.27"},
        {{kDateOrderMDY, '-', false}, "12-31-2026", "2028-02-29", 2028, 2, 29, "02-29-2028"},
    };
    // The typed text need not match the look exactly: 2027/3/9 lacks the zeros, 10.3.27 means
    // 2027, and 2028-02-29 puts the year first although the look is month, day, year. The field
    // then shows each date in its look, the last as 02-29-2028.
    for (const Case& c : cases) {
        RunWithField(c.look, LocalSeconds(2026, 12, 31, 15), [&](Recorder* d) {
            EXPECT_EQ(Shown(d), c.shownBefore);
            TypeIntoField(d, c.typed);
            // The hour 15 comes from the starting value: typing a date replaces the day and keeps
            // the time.
            EXPECT_EQ(d->GetDateTime(kDate), LocalSeconds(c.year, c.month, c.day, 15)) << c.typed;
            EXPECT_EQ(Shown(d), c.shownAfter);
            EXPECT_EQ(d->commands, (std::vector<int>{kDateCommand, kDateCommand}));
            EXPECT_FALSE(d->IsBubbleTipShown());
        });
    }
}

TEST(DateField, WhatNamesNoDayIsRefusedWithItsMessageAndThePreviousDateStays) {
    const int64_t before = LocalSeconds(2026, 12, 31, 15);
    // A day February lacks, no number at all, a month 13 with no day, and a letter inside the
    // year. Each gets a dialog of its own, so a tip left by one cannot pass for the next one's.
    for (const char* typed : {"2027/2/30", "abc", "2027/13", "12a0/1/1"}) {
        RunWithField({kDateOrderYMD, '/', false}, before, [&](Recorder* d) {
            TypeIntoField(d, typed);
            EXPECT_EQ(d->GetDateTime(kDate), before) << typed;
            EXPECT_EQ(Shown(d), "2026/12/31");
            // A refused text is not a change, so no command is sent.
            EXPECT_TRUE(d->commands.empty());
            ASSERT_TRUE(PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs)) << typed;
            EXPECT_EQ(d->GetBubbleTipControl(), kDate);
        });
    }
}

TEST(DateField, UpAndDownStepTheElementAtTheCursorInTheLooksOrder) {
    RunWithField({kDateOrderDMY, '.', false}, LocalSeconds(2026, 12, 31, 15), [&](Recorder* d) {
        ASSERT_TRUE(PressWidget(Part(d, 0)));
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_has_focus(Part(d, 0)); }, kUserWaitMs));
        // Home: the day; End: the year.
        SendKey(d, GDK_KEY_Home);
        // Stepping the day carries over: one day after 31.12.2026 is 01.01.2027, so month and year
        // move too.
        SendKey(d, GDK_KEY_Up);
        ASSERT_TRUE(PumpUntil([&] { return Shown(d) == "01.01.2027"; }, kUserWaitMs)) << Shown(d);
        SendKey(d, GDK_KEY_End);
        // With the cursor at the end the year is stepped, and day and month stay: 01.01.2027
        // becomes 01.01.2026.
        SendKey(d, GDK_KEY_Down);
        ASSERT_TRUE(PumpUntil([&] { return Shown(d) == "01.01.2026"; }, kUserWaitMs)) << Shown(d);
        EXPECT_EQ(d->GetDateTime(kDate), LocalSeconds(2026, 1, 1, 15));
    });
}

TEST(DateField, TheCalendarShowsTheMonthWithItsDaysApart) {
    RunWithField({kDateOrderYMD, '/', false}, LocalSeconds(2026, 12, 14, 12), [&](Recorder* d) {
        ASSERT_TRUE(PressWidget(Part(d, 1)));
        GtkWidget* popover = GTK_WIDGET(gtk_menu_button_get_popover(GTK_MENU_BUTTON(Part(d, 1))));
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(popover); }, kUserWaitMs));
        // A popover counts as mapped while its opening transition may still be running, so the
        // picture waits until it has settled.
        PumpFor(300);
        PumpUntilIdle();
        // Text and lines are drawn differently at each scale, so there is one picture for 1x and
        // another for larger scales, chosen by the popover's own window.
        EXPECT_TRUE(MatchesGoldenOnScreen(d, gdk_window_get_scale_factor(gtk_widget_get_window(popover)) > 1
                                                 ? "DateFieldCalendar_x2"
                                                 : "DateFieldCalendar_x1"));
    });
}

}  // namespace
