// Edit views on a real GTK window: what typing, pasting and the program's texts do,
// the commands they send, the selection kept across focus changes, the line queries,
// and the window operations that reach edit views and text inputs by id.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaEditViewImpl.h"
#include "framework/cocoa/LCustomCocoaScrollView.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// Control ids share one number space with commands: a change in a view arrives as the view's own
// id. The values therefore stay apart from the commands the tests set (4444, 5555, 7001 to 7003)
// and from 999, which is used for a control that does not exist.
enum { kSingle = 10, kDigits = 11, kCase = 12, kPlain = 13, kMulti = 14, kInput = 15, kNumber = 16, kButton = 17, kRich = 18 };

// Keeps the ids in order of arrival, so a test can compare the exact sequence. The window-ready
// and OK commands are left out of the list, but every command still goes on to ReadyDialog, which
// runs the dialog.
struct Recorder : ReadyDialog {
    std::vector<int> commands;
    void OnCommand(int id, int extra) override {
        if (id != kCommandWindowReady && id != kCommandOK) commands.push_back(id);
        ReadyDialog::OnCommand(id, extra);
    }
};

// The id belongs to the scroll view around an edit view, so the lookup finds that first and the
// edit view is taken from it. The tests call this only with ids made by CreateEditView; kInput and
// kNumber are reached through their control view instead.
LCocoaEditViewImpl* EditOf(LWindow* window, int id) {
    return LCocoaEditViewImpl::FromScrollView(LCocoaFindControlView(ContentViewOf(window), id));
}

// Reads through the growing string, so texts beyond a 260-byte buffer come back whole. A null text
// becomes "", since a std::string must not be built from null.
std::string TextOf(LWindow* window, int id) {
    LStringLongTemplate<char> text;
    window->GetControlTextLong(id, text);
    return text.GetText() ? text.GetText() : "";
}

std::string Repeat(const char* piece, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

// Pumps until idle so that the commands a focus change sends have arrived before a test clears or
// compares its list.
void Focus(LWindow* window, int id) {
    window->SetDefaultControl(id);
    PumpUntilIdle();
}

// Placing the cursor moves both the insertion point and the selection bound, so a selection is
// dropped as well.
void CaretAtEnd(LCocoaEditViewImpl* edit) {
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(edit->Buffer(), &end);
    gtk_text_buffer_place_cursor(edit->Buffer(), &end);
}

// The modifiers apply to each key of the list. The caret is not placed here, so a test that cares
// where the text lands calls CaretAtEnd after focusing.
void Type(LWindow* window, int id, const std::vector<unsigned>& keys, unsigned modifiers = 0) {
    Focus(window, id);
    for (unsigned key : keys) SendKey(window, key, modifiers);
    PumpUntilIdle();
}

// Pastes through the real clipboard with Ctrl+V in the focused view.
void Paste(LWindow* window, int id, const std::string& text) {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.c_str(), -1);
    PumpUntilIdle();
    Type(window, id, {GDK_KEY_v}, GDK_CONTROL_MASK);
    // GTK hands over clipboard text asynchronously, so the key being handled does not yet mean
    // that the text is in the view.
    PumpFor(100);
}

// Gives each view its own combination of flags, so that one dialog serves all the tests. Runs as
// the dialog's init, before any check looks up a view.
void MakeViews(ReadyDialog* d) {
    LEditFlags single;
    single.bSingleLine = true;
    // Both scroll flags are set on purpose: a single-line view must show no scroller even then.
    single.bHScroll = single.bVScroll = true;
    d->CreateEditView(kSingle, &single, 10, 10, 280, 24);
    LEditFlags digits;
    digits.bNumber = true;
    d->CreateEditView(kDigits, &digits, 10, 40, 280, 24);
    LEditFlags both;
    // Contradictory flags: uppercase is expected to win, so "abc" typed here reads "ABC".
    both.bUppercase = both.bLowercase = true;
    d->CreateEditView(kCase, &both, 10, 70, 280, 24);
    LEditFlags plain;
    plain.bBorder = true;
    d->CreateEditView(kPlain, &plain, 10, 100, 280, 40);
    LEditFlags multi;
    multi.bVScroll = multi.bHScroll = true;
    // Tall enough for both scroll bars at their smallest.
    d->CreateEditView(kMulti, &multi, 10, 150, 280, 110);
    d->CreateTextInputAtRect(kInput, LEditFlags(), 10, 270, 200);
    LEditFlags number;
    // This is the text input with a number formatter, unlike kDigits, which is an edit view that
    // filters its characters with bNumber.
    number.numberOnly = true;
    d->CreateTextInputAtRect(kNumber, number, 10, 300, 200);
    d->CreatePushButton(kButton, "OK", 220, 300, 70, 24);
    LEditFlags rich;
    rich.bRichText = true;
    d->CreateEditView(kRich, &rich, 10, 330, 280, 40);
}

// Runs check on the live dialog with all views made. The inspected flag is tested after the run,
// because a dialog that never became ready would otherwise skip every expectation and pass.
template <typename Check>
void WithViews(Check check) {
    Recorder dialog;
    dialog.init = MakeViews;
    bool inspected = false;
    dialog.inspect = [&](ReadyDialog* d) {
        inspected = true;
        check(static_cast<Recorder*>(d));
    };
    // The size must hold the lowest view, which ends at 330 + 40 = 370.
    RunReadyDialog(dialog, 300, 380);
    EXPECT_TRUE(inspected);
}

// Pixels of the prompt's light grey in the view's own drawing.
// The grey (prompt) pixels of the view; rows (optional) gets how many rows hold any.
int GreyPixels(LCocoaEditViewImpl* edit, int* rows = nullptr) {
    // Draws the widget into an offscreen image on white and counts pixels whose three colour bytes
    // are equal and lie in 160 to 180. Smoothed edges of dark text can fall in that range too, so
    // callers compare counts with each other instead of expecting zero.
    GtkWidget* widget = edit->Widget();
    int w = gtk_widget_get_allocated_width(widget), h = gtk_widget_get_allocated_height(widget);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    gtk_widget_draw(widget, cr);
    cairo_destroy(cr);
    // Cairo may still hold back drawing; the flush is required before the pixel bytes are read
    // directly.
    cairo_surface_flush(surface);
    int count = 0;
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    if (rows) *rows = 0;
    for (int y = 0; y < h; ++y) {
        int before = count;
        for (int x = 0; x < w; ++x) {
            // Rows are stride bytes apart, which can be more than w * 4. Each RGB24 pixel takes
            // four bytes, the fourth unused, and because only equality is tested the colour order
            // does not matter.
            const unsigned char* p = data + y * stride + x * 4;
            if (p[0] == p[1] && p[1] == p[2] && p[0] >= 160 && p[0] <= 180) ++count;
        }
        // A row counts once, however many grey pixels it added.
        if (rows && count > before) ++*rows;
    }
    cairo_surface_destroy(surface);
    return count;
}
}  // namespace

TEST(EditView, ASingleLineViewHoldsBelowItsLimitAndSwallowsReturnAndTab) {
    WithViews([](Recorder* d) {
        LCocoaEditViewImpl* edit = EditOf(d, kSingle);
        ASSERT_NE(edit, nullptr);
        edit->SetLimitCommand(4444);
        // The program's text is never cut: 32766 units fit, the next typed one is refused.
        d->SetEditText(kSingle, Repeat("x", 32766).c_str());
        Focus(d, kSingle);
        CaretAtEnd(edit);
        // Cleared after the focus change, so that only what the next key causes is compared.
        d->commands.clear();
        SendKey(d, GDK_KEY_y);
        EXPECT_EQ(edit->GetTextLength(), 32766);
        // Just the limit command and no kSingle: a refused key is not a change.
        EXPECT_EQ(d->commands, std::vector<int>{4444});
        // A long text from the program is kept whole.
        d->SetEditText(kSingle, Repeat("z", 40000).c_str());
        EXPECT_EQ(edit->GetTextLength(), 40000);

        // A line break in the program's text becomes a space instead of cutting the text or adding
        // a line.
        d->SetEditText(kSingle, "a\nb");
        EXPECT_EQ(TextOf(d, kSingle), "a b");
        Focus(d, kSingle);
        CaretAtEnd(edit);
        SendKey(d, GDK_KEY_Return);
        SendKey(d, GDK_KEY_Tab);
        EXPECT_EQ(TextOf(d, kSingle), "a b");
        EXPECT_TRUE(d->HasFocus(kSingle));

        // Neither scroller, even with both scroll flags.
        auto* scroll = static_cast<LCustomCocoaScrollView*>(edit->ScrollView());
        EXPECT_FALSE(scroll->IsVerticalScrollerShown());
        EXPECT_FALSE(scroll->IsHorizontalScrollerShown());
        // The counter-check: the same two flags do show a scroller on a view that is not
        // single-line.
        EXPECT_TRUE(static_cast<LCustomCocoaScrollView*>(EditOf(d, kMulti)->ScrollView())->IsVerticalScrollerShown());
    });
}

TEST(EditView, FiltersTurnWhatIsTypedAndPastedIntoWhatTheViewTakes) {
    WithViews([](Recorder* d) {
        // The filter drops the letter and keeps the rest; it does not refuse the whole paste.
        Paste(d, kDigits, "12a3");
        EXPECT_EQ(TextOf(d, kDigits), "123");
        // A letter typed over two selected digits deletes them.
        EditOf(d, kDigits)->SetSelectionRange({1, 2});
        // In "123" the range {1, 2} is "23". The letter is filtered to nothing, but the
        // replacement still takes place, which leaves "1".
        SendKey(d, GDK_KEY_b);
        EXPECT_EQ(TextOf(d, kDigits), "1");
        // Full-width digits from an input method stay.
        gtk_text_buffer_insert_interactive_at_cursor(EditOf(d, kDigits)->Buffer(), "４x５", -1, TRUE);
        EXPECT_EQ(TextOf(d, kDigits), "1４５");

        Type(d, kCase, {GDK_KEY_a, GDK_KEY_b, GDK_KEY_c});
        EXPECT_EQ(TextOf(d, kCase), "ABC");

        // A paste that would reach the limit inserts nothing of itself.
        LCocoaEditViewImpl* plain = EditOf(d, kPlain);
        // The length has to stay below the maximum. With 2 characters present, pasting 4 would
        // make 6 and is refused whole, not shortened to fit; pasting 2 makes 4 and goes in.
        plain->SetMaximumTextLength(6);
        d->SetEditText(kPlain, "請求");
        Focus(d, kPlain);
        CaretAtEnd(plain);
        Paste(d, kPlain, "書番号所");
        EXPECT_EQ(TextOf(d, kPlain), "請求");
        Paste(d, kPlain, "書番");
        EXPECT_EQ(TextOf(d, kPlain), "請求書番");
    });
}

TEST(EditView, ADisabledViewRefusesTypingPastingAndClicks) {
    WithViews([](Recorder* d) {
        d->SetEditText(kPlain, "メモ");
        // Puts the focus elsewhere first, so that the later check shows the click did not bring it
        // to the disabled view.
        Focus(d, kInput);
        d->EnableControl(kPlain, false);
        EXPECT_FALSE(d->IsControlEnabled(kPlain));
        ClickControl(d, kPlain);
        PumpFor(50);
        EXPECT_FALSE(d->HasFocus(kPlain));
        gtk_widget_grab_focus(EditOf(d, kPlain)->Widget());
        Paste(d, kPlain, "x");
        SendKey(d, GDK_KEY_y);
        // Goes past the keyboard straight to the buffer. TRUE is the editability assumed where no
        // tag says otherwise, so the widget's own editable setting does not stop this insert.
        gtk_text_buffer_insert_interactive_at_cursor(EditOf(d, kPlain)->Buffer(), "z", -1, TRUE);
        EXPECT_EQ(TextOf(d, kPlain), "メモ");
        d->EnableControl(kPlain, true);
        Type(d, kPlain, {GDK_KEY_y});
        // Looks only for the letter, since the caret was not placed and the letter may land on
        // either side of the old text.
        EXPECT_NE(TextOf(d, kPlain).find('y'), std::string::npos);
    });
}

TEST(EditView, AFocusedChangeSendsTheIdAndAnUnfocusedProgramTextSendsNothing) {
    WithViews([](Recorder* d) {
        Focus(d, kInput);
        d->commands.clear();
        // The view is neither focused nor typed in, so the new text sends no command and does not
        // mark the view as changed.
        d->SetEditText(kPlain, "外から");
        EXPECT_TRUE(d->commands.empty());
        EXPECT_FALSE(d->IsTextChanged(kPlain));

        Type(d, kPlain, {GDK_KEY_q});
        // The input the focus left ends its editing with its id first.
        EXPECT_EQ(d->commands, (std::vector<int>{kInput, kPlain}));
        EXPECT_TRUE(d->IsTextChanged(kPlain));
        d->SetTextChangeCommand(kPlain, 5555);
        d->commands.clear();
        SendKey(d, GDK_KEY_w);
        // The change command takes the place of the view's id; it is not sent in addition to it.
        EXPECT_EQ(d->commands, std::vector<int>{5555});
    });
}

TEST(EditView, SelectionRangesLinesAndTheSelectionKeptAcrossFocus) {
    WithViews([](Recorder* d) {
        LCocoaEditViewImpl* edit = EditOf(d, kMulti);
        d->SetEditText(kMulti, "");
        EXPECT_EQ(edit->GetSelectionRange(), (LEditRange{0, 0}));
        EXPECT_EQ(edit->GetNumberOfLinesBasedOnLineBreaks(), 0);
        EXPECT_EQ(edit->GetNumberOfLinesWrappedText(), 0);
        d->SetEditText(kMulti, "hello world");
        // Ranges are start and length. A bare caret reads back as one character: the one before
        // it, so 5 gives {4, 1}, or at the very start the one after it, {0, 1}. Only an empty text
        // gives {0, 0}.
        edit->SetSelectionRange({5, 0});
        EXPECT_EQ(edit->GetSelectionRange(), (LEditRange{4, 1}));
        edit->SetSelectionRange({0, 0});
        EXPECT_EQ(edit->GetSelectionRange(), (LEditRange{0, 1}));

        // Offsets are a 0, b 1, break 2, c 3, d 4. An index or line outside the text answers 0,
        // the same as the first line, so a caller cannot tell the two apart.
        d->SetEditText(kMulti, "ab\ncd");
        EXPECT_EQ(edit->GetLineFromCharIndex(1), 0);
        EXPECT_EQ(edit->GetLineFromCharIndex(3), 1);
        EXPECT_EQ(edit->GetLineFromCharIndex(9), 0);
        EXPECT_EQ(edit->GetCharIndexOfLine(1), 3);
        EXPECT_EQ(edit->GetCharIndexOfLine(5), 0);
        // The argument is a character index, not a line number. Character 1 lies in "ab" plus its
        // break, length 3; character 4 lies in "cd", length 2.
        EXPECT_EQ(edit->GetLineLength(1), 3);
        EXPECT_EQ(edit->GetLineLength(4), 2);
        EXPECT_EQ(edit->GetNumberOfLinesBasedOnLineBreaks(), 2);

        // 3..7 survives losing the focus and a click inside it.
        d->SetEditText(kMulti, "0123456789");
        Focus(d, kMulti);
        edit->SetSelectionRange({3, 4});
        Focus(d, kInput);
        EXPECT_FALSE(d->HasFocus(kMulti));
        GdkRectangle where;
        GtkTextIter at;
        // Offset 5 lies inside the selection. Its place is taken from buffer to widget to toplevel
        // coordinates, because the click is sent to the window.
        gtk_text_buffer_get_iter_at_offset(edit->Buffer(), &at, 5);
        gtk_text_view_get_iter_location(GTK_TEXT_VIEW(edit->Widget()), &at, &where);
        int wx = 0, wy = 0;
        gtk_text_view_buffer_to_window_coords(GTK_TEXT_VIEW(edit->Widget()), GTK_TEXT_WINDOW_WIDGET, where.x,
                                              where.y, &wx, &wy);
        int x0 = 0, y0 = 0;
        // The small offsets move the click off the character's edge and into its box.
        gtk_widget_translate_coordinates(edit->Widget(), gtk_widget_get_toplevel(edit->Widget()), wx + 2, wy + 4, &x0,
                                         &y0);
        ClickAt(d, x0, y0, 1);
        PumpFor(50);
        EXPECT_TRUE(d->HasFocus(kMulti));
        EXPECT_EQ(edit->GetSelectionRange(), (LEditRange{3, 4}));
    });
}

TEST(EditView, ThePromptShowsGreyInAnEmptyViewAndGoesWithTheFirstCharacter) {
    WithViews([](Recorder* d) {
        LCocoaEditViewImpl* edit = EditOf(d, kPlain);
        d->SetEditText(kPlain, "");
        // The baseline: whatever grey the empty view already draws without a prompt.
        int without = GreyPixels(edit);
        d->SetPlaceholderText(kPlain, "メモを入力");
        PumpUntilIdle();
        int with = GreyPixels(edit);
        EXPECT_GT(with, without + 10);
        Type(d, kPlain, {GDK_KEY_m});
        // The typed letter's smoothed edges may add some grey of their own, so up to a quarter of
        // the prompt's pixels is allowed.
        EXPECT_LT(GreyPixels(edit), without + (with - without) / 4);
    });
}

TEST(EditView, APromptWiderThanAWrappingViewWrapsInsideIt) {
    WithViews([](Recorder* d) {
        // The plain view wraps (it does not scroll sideways) and is two lines high.
        LCocoaEditViewImpl* edit = EditOf(d, kPlain);
        d->SetEditText(kPlain, "");
        d->SetPlaceholderText(kPlain, "[電話番号]");
        PumpUntilIdle();
        int oneLine = 0;
        GreyPixels(edit, &oneLine);
        // Longer than the 280-point view is wide.
        d->SetPlaceholderText(kPlain, "[電話番号、Fax番号、電子メールを入力してください]");
        PumpUntilIdle();
        int wrapped = 0;
        GreyPixels(edit, &wrapped);
        // Rows tell wrapping from clipping: a prompt cut off at the side would cover about as many
        // rows as the short one. If one line took 12 rows, at least 18 are needed here.
        EXPECT_GE(wrapped, oneLine * 3 / 2);
    });
}

namespace {
bool RefuseAll(LWindow*, const char*) { return false; }
// The filters are plain functions and cannot capture, so Record leaves the text it was offered
// here for the test to read.
std::string g_lastProposal;
bool Record(LWindow*, const char* proposed) {
    g_lastProposal = proposed;
    return true;
}
}  // namespace

TEST(EditView, WindowOperationsReadCutTextsAndTellWhereTheFocusIs) {
    WithViews([](Recorder* d) {
        char text[260];
        d->SetEditText(kMulti, Repeat("a", 400).c_str());
        d->GetEditText(kMulti, text);
        // The 260-byte array holds 259 bytes and the terminator.
        EXPECT_EQ(strlen(text), 259u);
        // 100 three-byte characters: whole characters only (258 bytes).
        d->SetEditText(kMulti, Repeat("語", 100).c_str());
        d->GetEditText(kMulti, text);
        // 86 characters take 258 bytes; another would need 261, and cutting it in the middle would
        // leave invalid UTF-8.
        EXPECT_EQ(strlen(text), 258u);
        EXPECT_TRUE(g_utf8_validate(text, -1, nullptr));
        // Filled first to show that an unknown id empties the buffer and does not leave the old
        // text in it.
        strcpy(text, "old");
        d->GetEditText(999, text);
        EXPECT_STREQ(text, "");
        d->SetEditText(kInput, Repeat("b", 400).c_str());
        d->GetEditText(kInput, text);
        EXPECT_EQ(strlen(text), 259u);
        d->SetEditText(kInput, "");

        // No filter on an edit view or over a number formatter.
        d->SetInputFilter(kMulti, RefuseAll);
        d->SetInputFilter(kNumber, RefuseAll);
        d->SetEditText(kMulti, "");
        Type(d, kMulti, {GDK_KEY_a});
        EXPECT_EQ(TextOf(d, kMulti), "a");
        Type(d, kNumber, {GDK_KEY_7});
        EXPECT_EQ(TextOf(d, kNumber), "7");
        // A refusing filter blocks typing and pasting; a filter sees the whole text.
        d->SetInputFilter(kInput, Record);
        d->SetEditText(kInput, "ab");
        Focus(d, kInput);
        // Position -1 is the end of the text. With the caret there the key proposes "abc";
        // elsewhere the letter would land inside or before "ab".
        gtk_editable_set_position(GTK_EDITABLE(LCocoaFindControlView(ContentViewOf(d), kInput)->Widget()), -1);
        SendKey(d, GDK_KEY_c);
        EXPECT_EQ(g_lastProposal, "abc");
        EXPECT_TRUE(d->HasFocus(kInput));
        d->SetInputFilter(kInput, RefuseAll);
        SendKey(d, GDK_KEY_d);
        Paste(d, kInput, "pasted");
        EXPECT_EQ(TextOf(d, kInput), "abc");

        Focus(d, kMulti);
        EXPECT_TRUE(d->HasFocus(kMulti));
        EXPECT_FALSE(d->HasFocus(kInput));
        ClickControl(d, kButton);
        PumpUntilIdle();
        EXPECT_FALSE(d->HasFocus(kMulti));
        EXPECT_FALSE(d->HasFocus(kInput));
        EXPECT_FALSE(d->HasFocus(999));
    });
}

TEST(EditView, RichTextChangesCanBeUndoneAndGoThroughRtfWhole) {
    WithViews([](Recorder* d) {
        LCocoaEditViewImpl* edit = EditOf(d, kRich);
        d->SetEditText(kRich, "請求書の合計金額");
        edit->SetBold(true, {0, 3});
        // The answer is true only if the whole range is bold: {0, 4} takes in one plain character
        // and gives false.
        EXPECT_TRUE(edit->GetBoldForRange({0, 3}));
        EXPECT_FALSE(edit->GetBoldForRange({0, 4}));
        Focus(d, kRich);
        // A format change is an undo step of its own, so undoing it leaves the text as it was.
        SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK);
        EXPECT_FALSE(edit->GetBoldForRange({0, 3}));
        EXPECT_EQ(TextOf(d, kRich), "請求書の合計金額");
        SendKey(d, GDK_KEY_z, GDK_CONTROL_MASK | GDK_SHIFT_MASK);
        EXPECT_TRUE(edit->GetBoldForRange({0, 3}));

        // An empty range sets what the next typed text gets, not the text.
        edit->SetItalic(true, {8, 0});
        EXPECT_TRUE(edit->GetItalicForRange({8, 0}));
        EXPECT_FALSE(edit->GetItalicForRange({0, 8}));
        CaretAtEnd(edit);
        gtk_text_buffer_insert_interactive_at_cursor(edit->Buffer(), "円", -1, TRUE);
        EXPECT_TRUE(edit->GetItalicForRange({8, 1}));
        // A font change outside the text does nothing and leaves nothing to undo.
        while (edit->Undo()) {
        }
        // Characters 7 to 11 run past the end of the text. The call is dropped as a whole, not
        // clipped, so even character 7 keeps its size of 13.
        edit->SetFontSize(20, {7, 5});
        edit->SetFont("Serif", {40, 1});
        EXPECT_FALSE(edit->Undo());
        EXPECT_EQ(edit->GetFontSizeForRange({7, 1}), 13.0);
        char family[260];
        // A failed query also empties the caller's buffer.
        EXPECT_FALSE(edit->GetFontForRange({0, 9}, family));
        EXPECT_STREQ(family, "");

        // Every attribute through RTF and back.
        d->SetEditText(kRich, "請求書\n合計 ¥1,000");
        // Offsets: the first line is 0 to 2, its break 3, and the second line starts at 4. The
        // ranges differ in start or length, so that an attribute shifted or spread on the way
        // through RTF shows up.
        edit->SetBold(true, {0, 1});
        edit->SetItalic(true, {1, 1});
        edit->SetUnderline(true, {2, 1});
        edit->SetStrikeOut(true, {4, 2});
        edit->SetFontSize(18, {0, 3});
        edit->SetFont("Serif", {4, 2});
        edit->SetFontColor(0xCC0033, {0, 2});
        edit->SetBackColor(0xFFFF00, {5, 3});
        // Alignment, indent and spacing belong to the paragraph, so setting them on one character
        // is enough; the checks below read several of them at a neighbouring character.
        edit->SetAlignmentX(1, {0, 1});
        edit->SetFirstLineHeadIndent(12, {0, 1});
        edit->SetParagraphSpaceBefore(3, {5, 1});
        edit->SetParagraphSpaceAfter(6, {5, 1});
        LStringLongTemplate<char> rtf;
        edit->GetRTFTextLong(rtf);
        std::string data = rtf.GetText();
        // Other text is put in between, so the checks cannot pass on what was left in the view.
        d->SetEditText(kRich, "別の文");
        ASSERT_TRUE(edit->SetRTFText(data.c_str(), data.size()));
        EXPECT_EQ(TextOf(d, kRich), "請求書\n合計 ¥1,000");
        EXPECT_TRUE(edit->GetBoldForRange({0, 1}));
        EXPECT_FALSE(edit->GetBoldForRange({0, 2}));
        EXPECT_TRUE(edit->GetItalicForRange({1, 1}));
        EXPECT_TRUE(edit->GetUnderlineForRange({2, 1}));
        EXPECT_TRUE(edit->GetStrikeOutForRange({4, 2}));
        EXPECT_EQ(edit->GetFontSizeForRange({1, 1}), 18.0);
        EXPECT_TRUE(edit->GetFontForRange({4, 2}, family));
        EXPECT_STREQ(family, "Serif");
        EXPECT_EQ(edit->GetFontColorForRange({1, 1}), 0xCC0033);
        // Font colour reads 0 where none was set, but a missing background reads -1, because 0
        // there would mean black.
        EXPECT_EQ(edit->GetFontColorForRange({3, 1}), 0);
        EXPECT_EQ(edit->GetBackColorForRange({6, 1}), 0xFFFF00);
        EXPECT_EQ(edit->GetBackColorForRange({0, 1}), -1);
        EXPECT_EQ(edit->GetAlignmentX({1, 1}), 1);
        EXPECT_EQ(edit->GetAlignmentX({5, 1}), -1);
        EXPECT_EQ(edit->GetFirstLineHeadIndent({0, 1}), 12.0f);
        EXPECT_EQ(edit->GetParagraphSpaceBefore({6, 1}), 3.0f);
        EXPECT_EQ(edit->GetParagraphSpaceAfter({6, 1}), 6.0f);

        // Cut-short data changes nothing.
        EXPECT_FALSE(edit->SetRTFText(data.c_str(), data.size() / 2));
        EXPECT_EQ(TextOf(d, kRich), "請求書\n合計 ¥1,000");
    });
}

TEST(EditView, ClicksSendTheirCommandsAndARightClickCommandKeepsTheMenuShut) {
    WithViews([](Recorder* d) {
        // The double-click interval is the toolkit's setting; a short one keeps the test quick.
        GtkSettings* settings = gtk_settings_get_default();
        int interval = 400;
        // The setting is shared by the whole process, so the old value is kept and put back at the
        // end of the test.
        g_object_get(settings, "gtk-double-click-time", &interval, nullptr);
        g_object_set(settings, "gtk-double-click-time", 150, nullptr);
        LCocoaEditViewImpl* edit = EditOf(d, kPlain);
        edit->SetClickCommand(7001);
        edit->SetDoubleClickCommand(7002);
        edit->SetRightClickCommand(7003);
        d->SetEditText(kPlain, "メモ");
        Focus(d, kInput);
        auto at = [&](int* x, int* y) {
            gtk_widget_translate_coordinates(edit->Widget(), gtk_widget_get_toplevel(edit->Widget()), 100, 10, x, y);
        };
        int x = 0, y = 0;
        at(&x, &y);
        d->commands.clear();
        ClickAt(d, x, y, 1);
        // The single click waits for the double-click interval; the input the focus left
        // ends its editing at once.
        EXPECT_EQ(d->commands, std::vector<int>{kInput});
        EXPECT_TRUE(PumpUntil([&] { return d->commands.size() >= 2; }, kUserWaitMs));
        EXPECT_EQ(d->commands, (std::vector<int>{kInput, 7001}));
        EXPECT_TRUE(d->HasFocus(kPlain));

        d->commands.clear();
        ClickAt(d, x, y, 1, 2);
        // Twice the interval of 150, so a single-click command wrongly sent along with the double
        // click would have arrived by now.
        PumpFor(300);
        EXPECT_EQ(d->commands, std::vector<int>{7002});

        d->commands.clear();
        ClickAt(d, x, y, 3);
        PumpFor(100);
        EXPECT_EQ(d->commands, std::vector<int>{7003});
        bool menuShown = false;
        GList* windows = gtk_window_list_toplevels();
        // GTK shows a menu in a popup toplevel window. Only mapped ones count, since a hidden
        // popup may stay in the list.
        for (GList* l = windows; l; l = l->next)
            if (gtk_window_get_window_type(GTK_WINDOW(l->data)) == GTK_WINDOW_POPUP &&
                gtk_widget_get_mapped(GTK_WIDGET(l->data)))
                menuShown = true;
        // Only the list belongs to the caller; the windows in it do not.
        g_list_free(windows);
        EXPECT_FALSE(menuShown);
        g_object_set(settings, "gtk-double-click-time", interval, nullptr);
    });
}
