// Text inputs as a user types into them through the X server: Tab order, undo and
// redo per input, paste commands, click and focus commands, one focus change per
// loop turn, Escape ending a modal dialog.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaListControlClickHandler.h"
#include "framework/cocoa/LCocoaView.h"
#include "framework/gui/LDialog.h"
#include "support/window/WindowTestSupport.h"

namespace {

// Drives a dialog with three text inputs through key and click events, then checks the texts, the
// focus and the command ids that result. RunDialog creates the window and blocks in its modal
// loop; once the window is ready the dialog pumps until idle, calls the test's inspect and, unless
// endWithOK is off, ends itself with OK. Test bodies therefore run inside the modal loop, and a
// failed ASSERT leaves only the lambda while the dialog still closes. Ids from the inputs collect
// in commands in order of arrival. The list and prompt tests further down check posted list
// commands and drawn pixels instead.
class EditDialog : public LDialog {
public:
    std::vector<int> commands;
    std::function<void(EditDialog*)> inspect;
    // Turned off by a test whose own input has to end the dialog; nothing else ends it then.
    bool endWithOK = true;
    void OnInit() override {
        LEditFlags flags;
        // Created 10, 11, 12; shown 11 above 10, so creation order is not screen order.
        CreateTextInputAtRect(10, flags, 20, 60, 150);
        CreateTextInputAtRect(11, flags, 20, 20, 150);
        CreateTextInputAtRect(12, flags, 20, 100, 150);
    }
    void OnCommand(int id, int extra) override {
        // These ids belong to the dialog's own running, so the base class gets them and the
        // expected lists hold just what the inputs sent.
        if (id == kCommandOK || id == kCommandCancel || id == kCommandWindowReady)
            return LDialog::OnCommand(id, extra);
        commands.push_back(id);
    }
    void OnWindowReady() override {
        windowtest::PumpUntilIdle();
        if (inspect) inspect(this);
        if (endWithOK) EndDialog(kCommandOK);
    }
    std::string Text(int id) {
        char text[260];
        GetControlText(id, text);
        return text;
    }
};

bool RunDialog(EditDialog& dialog) {
    float s = dialog.GetBackingScale();
    EXPECT_TRUE(dialog.CreateCocoaWindow(int(300 * s), int(160 * s), kWindowStyleTitled, false, 0));
    // True when the dialog ended with OK, false when it ended with Cancel; the tests tell the two
    // endings apart by this.
    return dialog.RunModal(nullptr, kPlacementCentreOnScreen);
}

void Type(LWindow* w, const char* keys) {
    // Sends one key per byte, so keys has to be ASCII: a UTF-8 character of several bytes would
    // arrive as several wrong keys.
    for (const char* k = keys; *k; k++) windowtest::SendKey(w, gdk_unicode_to_keyval(guint32(*k)));
}

TEST(Editing, TabFollowsCreationOrderAndInsertsNothing) {
    EditDialog dialog;
    dialog.inspect = [](EditDialog* d) {
        d->SetFocusCommand(11, 555);
        d->SetDefaultControl(10);
        Type(d, "a");
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_Tab));
        // By screen position Tab from 10 (y 60) would reach 12 (y 100); by creation order it
        // reaches 11.
        EXPECT_TRUE(d->IsViewFocused(11));
        EXPECT_EQ(d->Text(10), "a");
        EXPECT_EQ(d->Text(11), "");
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_Tab));
        EXPECT_TRUE(d->IsViewFocused(12));
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_Tab, GDK_SHIFT_MASK));
        EXPECT_TRUE(d->IsViewFocused(11));
        // Typing into an input without a change command sends its id, and so does an
        // input the focus leaves (11 had the window's first focus).
        EXPECT_EQ(d->commands, (std::vector<int>{11, 10, 10, 555, 11, 12, 555}));
    };
    EXPECT_TRUE(RunDialog(dialog));
}

TEST(Editing, UndoAndRedoStayWithTheirInput) {
    EditDialog dialog;
    dialog.inspect = [](EditDialog* d) {
        d->SetDefaultControl(10);
        Type(d, "ab");
        d->SetDefaultControl(11);
        Type(d, "x");
        d->SetDefaultControl(10);
        windowtest::PumpUntilIdle();
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK));
        // One undo takes back both typed letters as a single step, and the later "x" in 11 stays
        // because each input has its own history.
        EXPECT_EQ(d->Text(10), "");
        EXPECT_EQ(d->Text(11), "x");
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK));
        EXPECT_EQ(d->Text(10), "ab");
        // A text set by the program is no step to undo.
        d->SetControlText(12, "set");
        d->SetDefaultControl(12);
        windowtest::PumpUntilIdle();
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK));
        EXPECT_EQ(d->Text(12), "set");
    };
    EXPECT_TRUE(RunDialog(dialog));
}

TEST(Editing, PasteClickAndFocusCommands) {
    EditDialog dialog;
    dialog.inspect = [](EditDialog* d) {
        gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "zzz", -1);
        d->SetPasteCommand(12, 777);
        d->SetClickCommand(10, 556);
        d->SetDefaultControl(12);
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_v, GDK_CONTROL_MASK));
        EXPECT_EQ(d->Text(12), "");
        d->SetDefaultControl(11);
        ASSERT_TRUE(windowtest::SendKey(d, GDK_KEY_v, GDK_CONTROL_MASK));
        // GTK delivers clipboard text asynchronously, so the text is waited for and not read right
        // after the key.
        windowtest::PumpUntil([d] { return d->Text(11) == "zzz"; }, windowtest::kUserWaitMs);
        EXPECT_EQ(d->Text(11), "zzz");
        ASSERT_TRUE(windowtest::ClickControl(d, 10));
        // The paste into 11 changed its text: its id, as any change does; each input the
        // focus leaves sends its id too.
        EXPECT_EQ(d->commands, (std::vector<int>{11, 777, 12, 11, 11, 556}));
    };
    EXPECT_TRUE(RunDialog(dialog));
}

TEST(Editing, FocusLeavesTextInputsOncePerLoopTurn) {
    EditDialog dialog;
    dialog.inspect = [](EditDialog* d) {
        d->SetDefaultControl(10);
        d->LoseEditControlFocus();
        EXPECT_FALSE(d->IsViewFocused(10));
        d->SetDefaultControl(10);
        d->LoseEditControlFocus();
        // The second call within the same loop turn has no effect, so 10 keeps the focus; after
        // the pump below a call works again.
        EXPECT_TRUE(d->IsViewFocused(10));
        windowtest::PumpUntilIdle();
        d->LoseEditControlFocus();
        EXPECT_FALSE(d->IsViewFocused(10));
    };
    EXPECT_TRUE(RunDialog(dialog));
}

TEST(Editing, EscapeInAnInputEndsTheModalDialogWithCancel) {
    EditDialog dialog;
    dialog.endWithOK = false;
    dialog.inspect = [](EditDialog* d) {
        d->SetDefaultControl(10);
        Type(d, "q");
        windowtest::SendKey(d, GDK_KEY_Escape);
    };
    EXPECT_FALSE(RunDialog(dialog));
}

}  // namespace

namespace {

TEST(Editing, ListClicksPostOneCommandPerSingleOrDoubleClick) {
    std::vector<int> posted;
    // A local struct can't use the test's local variables, hence the pointer to posted, which has
    // to be set before the dialog runs.
    struct Recording : windowtest::ReadyDialog {
        std::vector<int>* posted = nullptr;
        void OnCommand(int id, int extra) override {
            if (id >= 900 && id < 910) posted->push_back(id);
            else windowtest::ReadyDialog::OnCommand(id, extra);
        }
    } list;
    list.posted = &posted;
    list.init = [](windowtest::ReadyDialog* d) {
        ASSERT_TRUE(d->AddPaintControlView(70, true));
        float s = d->GetBackingScale();
        d->MoveControl(70, 0, 0, int(200 * s), int(150 * s));
    };
    list.inspect = [&](windowtest::ReadyDialog* d) {
        LCocoaListControlClickHandler handler(70, d);
        ASSERT_TRUE(handler.IsMonitoring());
        EXPECT_FALSE(LCocoaListControlClickHandler(71, d).IsMonitoring());
        handler.SetClickCommand(901);
        handler.SetDoubleClickCommand(902);
        handler.SetRightClickCommand(903);
        ASSERT_TRUE(windowtest::ClickAt(d, 50, 50, 1, 2));
        // Outlasts GTK's default double-click time of 400 ms, so that the next press starts a new
        // series.
        windowtest::PumpFor(600);
        ASSERT_TRUE(windowtest::ClickAt(d, 50, 50, 3));
        windowtest::PumpFor(600);
        // Drops what the double click and the right click posted; the expected list covers the
        // triple click alone.
        posted.clear();
        ASSERT_TRUE(windowtest::ClickAt(d, 50, 50, 1, 3));
        windowtest::PumpUntilIdle();
        // The third press of a row adds nothing.
        EXPECT_EQ(posted, (std::vector<int>{901, 902}));
    };
    windowtest::RunReadyDialog(list, 200, 150);
}

}  // namespace

namespace {

// Pixels of the prompt's grey (2/3 white) in the input's picture.
int PromptPixels(LWindow* w, int id) {
    GtkWidget* entry = LCocoaFindControlView(windowtest::ContentViewOf(w), id)->Widget();
    int width = gtk_widget_get_allocated_width(entry), height = gtk_widget_get_allocated_height(entry);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(entry, cr);
    // Cairo needs the flush before the pixels are read directly from memory.
    cairo_surface_flush(surface);
    int count = 0, stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const unsigned char* p = data + y * stride + x * 4;
            // 2/3 of 255 is 170. All three channels are equal, so their byte order doesn't matter;
            // blended glyph edges have other values and aren't counted.
            if (p[0] == 170 && p[1] == 170 && p[2] == 170) count++;
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return count;
}

TEST(Editing, ThePromptShowsWhileTheInputIsEmpty) {
    EditDialog dialog;
    dialog.inspect = [](EditDialog* d) {
        d->SetInputPrompt(10, "例: 見積");
        windowtest::PumpUntilIdle();
        int empty = PromptPixels(d, 10);
        EXPECT_GT(empty, 10);
        d->SetDefaultControl(10);
        Type(d, "x");
        // Leaves room for a few stray pixels of the same grey: an empty count of 100 allows up to
        // 24 here.
        EXPECT_LT(PromptPixels(d, 10), empty / 4);
        // An input without a prompt has none of this grey, which shows that the count doesn't come
        // from the entry's own frame or background.
        EXPECT_EQ(PromptPixels(d, 11), 0);
    };
    EXPECT_TRUE(RunDialog(dialog));
}

}  // namespace
