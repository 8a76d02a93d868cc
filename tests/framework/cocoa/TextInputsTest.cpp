// Text inputs on a real GTK window: what typing, pasting and the program's own texts
// do, which commands they send, and what a refused keystroke tells the user.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/cocoa/LCocoaTooltipImpl.h"
#include "framework/cocoa/LCocoaTooltipView.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
enum { kNumber = 10, kText = 11, kFiltered = 12, kPassword = 13, kRegistered = 14 };

// Notes the commands in the order they arrive. Window-ready and OK are left out of the list so
// that exact comparisons see no trace of the dialog's own running, but they still go on to the
// base class.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
    int Count(int id) const {
        int n = 0;
        for (int c : commands) n += c == id;
        return n;
    }
};

GtkWidget* EntryOf(LWindow* window, int id) {
    LCocoaView* view = LCocoaFindControlView(ContentViewOf(window), id);
    return view ? view->Widget() : nullptr;
}

// GetText may give null, which std::string cannot be built from, so that case becomes an empty
// string.
std::string TextOf(LWindow* window, int id) {
    LStringLongTemplate<char> text;
    window->GetControlTextLong(id, text);
    return text.GetText() ? text.GetText() : "";
}

// Sends real key events to the focused input, so the focus has to settle first. Position -1 is the
// end of the text, which is why successive calls append: "-" followed by the keys 1 and 2 gives
// "-12".
void Type(LWindow* window, int id, const std::vector<unsigned>& keys) {
    window->SetDefaultControl(id);
    PumpUntilIdle();
    // Focusing selects all; go on typing after the text instead.
    gtk_editable_set_position(GTK_EDITABLE(EntryOf(window, id)), -1);
    for (unsigned key : keys) SendKey(window, key);
    PumpUntilIdle();
}

std::string Repeat(const char* piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

// Serves as the init hook of each test here. Only kRegistered gets a text-change command of its
// own; the plain inputs are left to show the default behaviour.
void MakeInputs(ReadyDialog* d) {
    LEditFlags number;
    number.numberOnly = true;
    d->CreateTextInputAtRect(kNumber, number, 20, 20, 200);
    d->CreateTextInputAtRect(kText, LEditFlags(), 20, 50, 200);
    d->CreateTextInputAtRect(kFiltered, LEditFlags(), 20, 80, 200);
    LEditFlags password;
    password.password = true;
    d->CreateTextInputAtRect(kPassword, password, 20, 110, 200);
    d->CreateTextInputAtRect(kRegistered, LEditFlags(), 20, 140, 200);
    d->SetTextChangeCommand(kRegistered, 4321);
}

TEST(TextInputs, AnIntegerFieldTakesSignsAndDigitsAndRefusesADecimalPointWithATip) {
    Recorder dialog;
    dialog.init = MakeInputs;
    // Set inside the hook and checked after the dialog has run. Without it, a dialog that never
    // reached inspect would pass with none of its checks made.
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        Type(d, kNumber, {GDK_KEY_minus});
        EXPECT_EQ(TextOf(d, kNumber), "-");
        Type(d, kNumber, {GDK_KEY_1, GDK_KEY_2});
        EXPECT_EQ(TextOf(d, kNumber), "-12");
        // A leading space comes with the digits (a lone space is no number yet).
        d->SetControlText(kNumber, "");
        int position = 0;
        // Inserts the three characters as one change, so the filter judges " 12" as a whole and
        // never sees the space by itself.
        gtk_editable_insert_text(GTK_EDITABLE(EntryOf(d, kNumber)), " 12", -1, &position);
        EXPECT_EQ(TextOf(d, kNumber), " 12");
        EXPECT_FALSE(d->IsBubbleTipShown());

        d->SetControlText(kNumber, "");
        Type(d, kNumber, {GDK_KEY_1, GDK_KEY_period, GDK_KEY_5});
        EXPECT_EQ(TextOf(d, kNumber), "15");  // the point never got in
        // The refusal's message comes from the main loop, at the field.
        PumpUntil([&] { return d->IsBubbleTipShown(); }, kUserWaitMs);
        ASSERT_TRUE(d->IsBubbleTipShown());
        EXPECT_EQ(d->GetBubbleTipControl(), kNumber);
        EXPECT_STREQ(static_cast<LMacWindowManager*>(d->GetWindowManager())->BubbleTip()->GetView().GetText(),
                     "ここには数字のみ入力できます。");
    };
    RunReadyDialog(dialog, 300, 200);
    EXPECT_TRUE(inspected);
}

TEST(TextInputs, ALengthLimitTakesTenJapaneseCharactersTypedOrPastedAndRefusesTheEleventhSilently) {
    Recorder dialog;
    dialog.init = MakeInputs;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        // The limit counts characters, not bytes: ten of these take 30 bytes in UTF-8 and still
        // fit.
        d->SetMaximumTextLength(kText, 10);
        GtkEditable* entry = GTK_EDITABLE(EntryOf(d, kText));
        // Input methods and typing reach the entry as insertions at the cursor.
        int position = 0;
        // GTK moves position past the inserted text, so each character lands after the previous
        // one.
        for (int i = 0; i < 10; ++i) gtk_editable_insert_text(entry, "語", -1, &position);
        EXPECT_EQ(TextOf(d, kText), Repeat("語", 10));
        gtk_editable_insert_text(entry, "語", -1, &position);
        EXPECT_EQ(TextOf(d, kText), Repeat("語", 10));

        // Pasting is judged as the whole text the paste would leave.
        d->SetControlText(kText, "");
        gtk_widget_grab_focus(GTK_WIDGET(entry));
        GtkClipboard* clipboard = gtk_widget_get_clipboard(GTK_WIDGET(entry), GDK_SELECTION_CLIPBOARD);
        gtk_clipboard_set_text(clipboard, Repeat("日", 11).c_str(), -1);
        gtk_editable_paste_clipboard(entry);
        // A paste arrives through the main loop. A refused one leaves nothing to wait for, so this
        // allows a fixed time before checking that the eleven characters were refused whole and
        // not cut to ten.
        PumpFor(100);
        EXPECT_EQ(TextOf(d, kText), "");
        gtk_clipboard_set_text(clipboard, Repeat("日", 10).c_str(), -1);
        gtk_editable_paste_clipboard(entry);
        PumpUntil([&] { return !TextOf(d, kText).empty(); }, kUserWaitMs);
        EXPECT_EQ(TextOf(d, kText), Repeat("日", 10));
        // Gives a late tip time to appear, since a refusal's message would come from the main loop
        // too.
        PumpFor(50);
        EXPECT_FALSE(d->IsBubbleTipShown());

        // An owner filter without a function refuses every keystroke.
        d->SetEditControlFilter(kFiltered, nullptr);
        Type(d, kFiltered, {GDK_KEY_a, GDK_KEY_b});
        EXPECT_EQ(TextOf(d, kFiltered), "");
    };
    RunReadyDialog(dialog, 300, 200);
    EXPECT_TRUE(inspected);
}

TEST(TextInputs, TheProgramsTextIsAChangeAndPasswordsSpeakOnlyWhenAsked) {
    Recorder dialog;
    dialog.init = MakeInputs;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        EXPECT_FALSE(d->IsTextChanged(kText));
        // Drops whatever was recorded while the dialog opened, so the list below holds just the
        // two changes. kText reports its own id, while kRegistered sends 4321 in place of its id.
        self->commands.clear();
        d->SetControlText(kText, "abc");
        EXPECT_TRUE(d->IsTextChanged(kText));
        d->SetControlText(kRegistered, "abc");
        EXPECT_EQ(self->commands, (std::vector<int>{kText, 4321}));

        // Another control's tip goes; the input's own tip stays.
        d->ShowBubbleTip(kNumber, "x");
        ASSERT_TRUE(d->IsBubbleTipShown());
        d->SetControlText(kText, "abcd");
        EXPECT_FALSE(d->IsBubbleTipShown());
        d->ShowBubbleTip(kText, "x");
        d->SetControlText(kText, "abcde");
        EXPECT_TRUE(d->IsBubbleTipShown());
        d->HideToolTip();

        // A password input without registrations sends nothing, typed or set.
        self->commands.clear();
        d->SetControlText(kPassword, "secret");
        // End first: the window's focus coming back collapses the selection to the start.
        Type(d, kPassword, {GDK_KEY_End, GDK_KEY_x});
        EXPECT_EQ(TextOf(d, kPassword), "secretx");
        // Counts one id instead of comparing the whole list, because Type moves the focus and the
        // input that loses it may send a command of its own.
        EXPECT_EQ(self->Count(kPassword), 0);
        d->SetTextChangeCommand(kPassword, 777);
        Type(d, kPassword, {GDK_KEY_End, GDK_KEY_y});
        // Only the y changes the text; End just moves the cursor, so the command is expected once.
        EXPECT_EQ(self->Count(777), 1);

        // A right click opens no menu.
        ASSERT_TRUE(ClickWidget(EntryOf(d, kText), 3));
        PumpFor(100);
        bool menuShown = false;
        // GTK shows a menu in a popup window of its own, so an open one would be found among the
        // toplevels. The list belongs to the caller but the widgets in it do not, so only the list
        // is freed.
        GList* toplevels = gtk_window_list_toplevels();
        for (GList* l = toplevels; l; l = l->next) {
            GtkWidget* w = GTK_WIDGET(l->data);
            if (gtk_widget_get_visible(w) && GTK_IS_WINDOW(w) && gtk_window_get_window_type(GTK_WINDOW(w)) == GTK_WINDOW_POPUP &&
                GTK_IS_MENU(gtk_bin_get_child(GTK_BIN(w))))
                menuShown = true;
        }
        g_list_free(toplevels);
        EXPECT_FALSE(menuShown);
    };
    RunReadyDialog(dialog, 300, 200);
    EXPECT_TRUE(inspected);
}
TEST(TextInputs, EditingEndsWithTheRegisteredCommandOrTheInputsIdWhenTheFocusMovesOn) {
    Recorder dialog;
    dialog.init = MakeInputs;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        auto* self = static_cast<Recorder*>(d);
        d->SetEndEditCommand(kRegistered, 900);
        d->SetEndEditCommand(kFiltered, -1);  // none: the input's id
        d->SetDefaultControl(kText);
        PumpUntilIdle();
        // Getting the focus to kText may itself end another input's editing, so the list is
        // cleared once that has settled.
        self->commands.clear();
        // Each step ends the editing of the input being left: kText sends its id, kRegistered
        // sends 900, kFiltered falls back to its id, and kPassword sends nothing on the way back
        // to kText. Pumping between the steps keeps them separate and in order.
        for (int next : {kRegistered, kFiltered, kPassword, kText}) {
            d->SetDefaultControl(next);
            PumpUntilIdle();
        }
        // The password input ends its editing silently.
        EXPECT_EQ(self->commands, (std::vector<int>{kText, 900, kFiltered}));

        // The window losing the focus ends no editing.
        self->commands.clear();
        GdkEvent* event = gdk_event_new(GDK_FOCUS_CHANGE);
        // gdk_event_free releases the event's window, so the event needs a reference of its own;
        // without it the dialog's window would lose one it still needs.
        event->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(GtkWindowOf(d)))));
        event->focus_change.send_event = TRUE;
        event->focus_change.in = FALSE;
        gtk_main_do_event(event);
        gdk_event_free(event);
        PumpUntilIdle();
        // The input remains the focused one within its window, which is why its editing has not
        // ended.
        EXPECT_TRUE(d->IsViewFocused(kText));
        EXPECT_TRUE(self->commands.empty());
    };
    RunReadyDialog(dialog, 300, 200);
    EXPECT_TRUE(inspected);
}
}  // namespace
