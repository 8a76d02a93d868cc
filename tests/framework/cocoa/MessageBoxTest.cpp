// Message boxes on real GTK dialogs, answered by synthesised clicks and keys: button
// order and results, the check box, the owner window brought forward, and the alerts
// of a window.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>
#include <functional>
#include <string>

#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/gui/LMessageBox.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// Gives null when no button carries that response, which the tests use to prove that a box has
// fewer buttons.
GtkWidget* ButtonOf(GtkWindow* box, int response) {
    return gtk_dialog_get_widget_for_response(GTK_DIALOG(box), response);
}

// A missing button reads as an empty caption, so an expectation on the text fails instead of GTK
// being handed a null widget.
std::string LabelOf(GtkWindow* box, int response) {
    GtkWidget* button = ButtonOf(box, response);
    return button ? gtk_button_get_label(GTK_BUTTON(button)) : "";
}

// Measured in the box's own coordinates, so edges of widgets in different containers can be
// compared. If GTK can't translate between the two, x stays 0.
int LeftEdge(GtkWindow* box, GtkWidget* widget) {
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, GTK_WIDGET(box), 0, 0, &x, &y);
    return x;
}

GtkMessageType TypeOf(GtkWindow* box) {
    GtkMessageType type;
    g_object_get(box, "message-type", &type, nullptr);
    return type;
}

// Looks only at the direct children of the message area, where the check box is expected beside
// the texts. Null means the box shows none.
GtkWidget* CheckBoxOf(GtkWindow* box) {
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    GtkWidget* found = nullptr;
    for (GList* l = children; l; l = l->next)
        if (GTK_IS_CHECK_BUTTON(l->data)) found = GTK_WIDGET(l->data);
    // Only the list cells are freed here; the widgets still belong to their container.
    g_list_free(children);
    return found;
}

// The icon name of the picture shown beside the texts ("" when none shows).
std::string IconOf(GtkWindow* box) {
    // The picture is not inside the message area but next to it, so the search starts from the
    // area's parent.
    GtkWidget* row = gtk_widget_get_parent(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box)));
    GList* children = gtk_container_get_children(GTK_CONTAINER(row));
    std::string name;
    for (GList* l = children; l; l = l->next) {
        // An image widget that is present but hidden counts as no picture.
        if (!GTK_IS_IMAGE(l->data) || !gtk_widget_get_visible(GTK_WIDGET(l->data))) continue;
        const gchar* icon = nullptr;
        gtk_image_get_icon_name(GTK_IMAGE(l->data), &icon, nullptr);
        // The icon name belongs to the image, so it is copied. It is null when the image was not
        // set from a named icon.
        if (icon) name = icon;
    }
    g_list_free(children);
    return name;
}

// Must be called before the box is opened: the call that opens it returns only once it has been
// answered, so nothing after it could do the answering.
void WhenShown(std::function<void(GtkWindow*)> answer) { AnswerWhenShown(LCocoaCurrentMessageBox, std::move(answer)); }

// Runs body while an owner window is up and shown.
void WithOwner(const std::function<void(ReadyDialog*)>& body) {
    // The owner lives on this stack frame, so body must not keep the pointer it is given after
    // RunReadyDialog returns.
    ReadyDialog owner;
    owner.inspect = body;
    RunReadyDialog(owner, 300, 200);
}

}  // namespace

TEST(MessageBox, ThreeButtonsStandRightToLeftAndAnswerByPosition) {
    WithOwner([](ReadyDialog* d) {
        // Results are the response numbers themselves: clicking 3 answers 3. The last case sends
        // Escape instead of a click and expects 2, the same answer as the second button.
        struct Case {
            int click;  // response of the button clicked; 0: Escape
            int result;
        } cases[] = {{2, 2}, {3, 3}, {1, 1}, {0, 2}};
        for (const Case& c : cases) {
            WhenShown([&](GtkWindow* box) {
                EXPECT_EQ(StringProperty(box, "text"), "見出し");
                EXPECT_EQ(StringProperty(box, "secondary-text"), "本文");
                EXPECT_EQ(TypeOf(box), GTK_MESSAGE_INFO);
                EXPECT_EQ(LabelOf(box, 1), "X");
                EXPECT_EQ(LabelOf(box, 2), "Y");
                EXPECT_EQ(LabelOf(box, 3), "Z");
                EXPECT_TRUE(gtk_widget_has_default(ButtonOf(box, 1)));
                // Response 1 has the largest left edge, then 2, then 3, so the default button
                // stands furthest right.
                EXPECT_GT(LeftEdge(box, ButtonOf(box, 1)), LeftEdge(box, ButtonOf(box, 2)));
                EXPECT_GT(LeftEdge(box, ButtonOf(box, 2)), LeftEdge(box, ButtonOf(box, 3)));
                EXPECT_EQ(gtk_window_get_transient_for(box), GtkWindowOf(d));
                EXPECT_TRUE(gtk_window_get_modal(box));
                if (c.click) ClickWidget(ButtonOf(box, c.click));
                else SendKeyTo(box, GDK_KEY_Escape);
            });
            // The captions are passed in the order first, third, second: "X", "Z", "Y" become
            // responses 1, 3 and 2, as the labels checked above show.
            EXPECT_EQ(LMessageBoxThreeButtons(d->GetViewHandle(), "本文", "見出し", "X", "Z", "Y"), c.result)
                << c.click;
        }
        for (int click : {1, 2}) {
            WhenShown([click](GtkWindow* box) {
                EXPECT_EQ(ButtonOf(box, 3), nullptr);
                ClickWidget(ButtonOf(box, click));
            });
            // Two buttons reduce to a bool: response 1 gives true, response 2 gives false.
            EXPECT_EQ(LMessageBoxYesNo(d->GetViewHandle(), "本文", "見出し", "はい", "いいえ"), click == 1);
        }
    });
}

TEST(MessageBox, TheCheckBoxComesBackAsTheUserLeftIt) {
    WithOwner([](ReadyDialog* d) {
        // The fourth case is the special one: the state starts as true but the check box is not
        // shown, and false comes back. A caller can't use checkBoxState to carry a value through a
        // box without a check box.
        struct Case {
            bool show, initial, toggle, expected;
        } cases[] = {{true, true, false, true}, {true, true, true, false}, {true, false, true, true},
                     {false, true, false, false}};
        for (const Case& c : cases) {
            LMessageBox box(d->GetViewHandle(), "本文", "見出し");
            box.showCheckBox = c.show;
            box.checkBoxState = c.initial;
            LMessageBox::SetText(box.checkBoxText, "このメッセージを今後表示しない。");
            WhenShown([&](GtkWindow* shown) {
                GtkWidget* check = CheckBoxOf(shown);
                EXPECT_EQ(check != nullptr, c.show);
                if (check) {
                    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(check)), "このメッセージを今後表示しない。");
                    EXPECT_EQ(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check)), c.initial);
                    // One click inverts the state, so {initial true, toggle true} must end as
                    // false and {initial false, toggle true} as true.
                    if (c.toggle) ClickWidget(check);
                }
                ClickWidget(ButtonOf(shown, 1));
            });
            // No button captions were set on this box, yet it still has a button 1 to click.
            EXPECT_EQ(box.Run(), 1);
            EXPECT_EQ(box.checkBoxState, c.expected) << c.show << c.initial << c.toggle;
        }
    });
}

TEST(MessageBox, AHiddenOwnerIsShownFirstAndABoxWithoutOwnerStandsAlone) {
    WithOwner([](ReadyDialog* d) {
        d->Show(false);
        // Lets the hiding take effect before the assertion, so the later visibility can only come
        // from opening the box.
        PumpUntilIdle();
        ASSERT_FALSE(d->IsVisible());
        WhenShown([d](GtkWindow* box) {
            // Checked while the box is still up: the owner has to be visible by then, not merely
            // after the answer.
            EXPECT_TRUE(d->IsVisible());
            ClickWidget(ButtonOf(box, 1));
        });
        LMessageBoxOK(d->GetViewHandle(), "本文", "見出し");
    });
    // This part runs outside WithOwner. Return must activate the default button, or the call below
    // would not come back.
    WhenShown([](GtkWindow* box) {
        EXPECT_EQ(gtk_window_get_transient_for(box), nullptr);
        EXPECT_EQ(TypeOf(box), GTK_MESSAGE_ERROR);
        SendKeyTo(box, GDK_KEY_Return);
    });
    LMessageBoxOKNoOwner("本文", "見出し");
    // Once answered, the box must no longer be reported as the current one; otherwise a later
    // WhenShown could pick up a dead window.
    EXPECT_EQ(LCocoaCurrentMessageBox(), nullptr);
}

TEST(MessageBox, AWindowsAlertsAreModalOverIt) {
    WithOwner([](ReadyDialog* d) {
        // The window's methods take the message first and the title second, so the heading is the
        // second argument. The warning is called without a title and gets a default heading.
        struct Case {
            std::function<void()> show;
            const char* heading;
            const char* detail;
            GtkMessageType type;
            const char* icon;  // the style's picture: stop, warning, information
        } cases[] = {
            {[d] { d->MessageBox("保存できませんでした", "PDFに保存"); }, "PDFに保存", "保存できませんでした",
             GTK_MESSAGE_ERROR, "dialog-error"},
            {[d] { d->MessageBoxWarning("ファイルがありません"); }, "Orvanta", "ファイルがありません", GTK_MESSAGE_WARNING,
             "dialog-warning"},
            {[d] { d->MessageBoxInfo("完了しました", "送信"); }, "送信", "完了しました", GTK_MESSAGE_INFO,
             "dialog-information"},
        };
        for (const Case& c : cases) {
            WhenShown([&](GtkWindow* box) {
                EXPECT_EQ(StringProperty(box, "text"), c.heading);
                EXPECT_EQ(StringProperty(box, "secondary-text"), c.detail);
                EXPECT_EQ(TypeOf(box), c.type);
                EXPECT_EQ(IconOf(box), c.icon);
                EXPECT_EQ(LabelOf(box, 1), "OK");
                EXPECT_EQ(ButtonOf(box, 2), nullptr);
                EXPECT_TRUE(gtk_window_get_modal(box));
                EXPECT_EQ(gtk_window_get_transient_for(box), GtkWindowOf(d));
                ClickWidget(ButtonOf(box, 1));
            });
            // Opens the alert and returns after the click armed above, so the expectations have
            // run before the next case starts.
            c.show();
        }
    });
}

TEST(MessageBox, TitlesAreCutOnACharacterBoundary) {
    std::string longText;
    for (int i = 0; i < 100; ++i) longText += "語";  // 300 bytes
    LMessageBox box(0, longText.c_str(), longText.c_str());
    // Each character is 3 bytes in UTF-8, so 86 of them make 258 and one more would make 261. A
    // cut by bytes alone could leave part of a character at the end.
    EXPECT_EQ(strlen(box.heading), 258u);  // 86 whole characters
    // Only the heading is cut; the detail text keeps all 300 bytes.
    EXPECT_EQ(box.detailText.GetLength(), 300u);
    LMessageBox::SetText(box.button1, longText.c_str());
    // A remainder of 0 shows that no character was split, without fixing how many bytes a button
    // caption may hold.
    EXPECT_EQ(strlen(box.button1) % 3, 0u);
    LDialogGenData desc;
    // A dialog's title follows the same rule and ends at the same 258 bytes.
    desc.Init(longText.c_str(), 10, 10, nullptr, false);
    EXPECT_EQ(strlen(desc.title), 258u);
}

TEST(MessageBox, AThreeButtonAlertWithItsCheckBoxMatchesItsPicture) {
    LMessageBox box(0, "この請求書は別の画面で編集中です。変更を保存しますか？", "請求書を閉じる");
    LMessageBox::SetText(box.button1, "保存");
    LMessageBox::SetText(box.button2, "キャンセル");
    LMessageBox::SetText(box.button3, "保存しない");
    box.showCheckBox = true;
    box.checkBoxState = true;
    LMessageBox::SetText(box.checkBoxText, "このメッセージを今後表示しない。");
    WhenShown([](GtkWindow* shown) {
        // No focus ring: whether the default button has the focus by now is timing.
        gtk_window_set_focus(shown, nullptr);
        // The change of focus has to be drawn before the picture is compared.
        PumpUntilIdle();
        int scale = gtk_widget_get_scale_factor(GTK_WIDGET(shown));
        // The rendering depends on the scale factor, so there is one reference picture for scale 1
        // and another used for every other scale.
        EXPECT_TRUE(MatchesGolden(shown, scale == 1 ? "three-button-alert" : "three-button-alert@2x"));
        SendKeyTo(shown, GDK_KEY_Escape);
    });
    // Escape answers 2 here as well, and the untouched check box still reports its initial true:
    // the state comes back even when the box is cancelled.
    EXPECT_EQ(box.Run(), 2);
    EXPECT_TRUE(box.checkBoxState);
}

// As the platform's alerts: the texts and the buttons stand clear of the box's edges,
// and each button is as wide as its caption needs (a short one keeps a standard width),
// side by side at the right rather than stretched over the whole width.
TEST(MessageBox, ButtonsFitTheirCaptionsAndNothingTouchesTheEdge) {
    WithOwner([](ReadyDialog* d) {
        WhenShown([](GtkWindow* box) {
            // Allocated sizes mean something only after the layout has run, so the loop is drained
            // before anything is measured.
            PumpUntilIdle();
            const int boxWidth = gtk_widget_get_allocated_width(GTK_WIDGET(box));
            GtkWidget* shortOne = ButtonOf(box, 1);
            GtkWidget* longOne = ButtonOf(box, 3);
            GtkWidget* texts = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
            const int textLeft = LeftEdge(box, texts);
            EXPECT_GE(textLeft, 12);
            // The right margin is what remains after the left edge and the width: with a box of
            // 400, texts starting at 20 and 360 wide leave 20.
            EXPECT_GE(boxWidth - (textLeft + gtk_widget_get_allocated_width(texts)), 12);
            int labelWidth = 0;
            // Asks for the natural width of the caption alone, without the button around it; the
            // next check then demands at least 16 pixels more for the whole button.
            gtk_widget_get_preferred_width(gtk_bin_get_child(GTK_BIN(longOne)), nullptr, &labelWidth);
            EXPECT_GE(gtk_widget_get_allocated_width(longOne), labelWidth + 16);
            EXPECT_LT(gtk_widget_get_allocated_width(shortOne), gtk_widget_get_allocated_width(longOne));
            EXPECT_GE(gtk_widget_get_allocated_width(shortOne), 56);
            EXPECT_GE(gtk_widget_get_allocated_height(shortOne), 22);
            EXPECT_GE(LeftEdge(box, longOne), 12);
            EXPECT_GE(boxWidth - (LeftEdge(box, shortOne) + gtk_widget_get_allocated_width(shortOne)), 12);
            int y = 0, x = 0, boxHeight = gtk_widget_get_allocated_height(GTK_WIDGET(box));
            // LeftEdge gives only x, and the bottom margin needs y as well, so the coordinates are
            // translated directly.
            gtk_widget_translate_coordinates(shortOne, GTK_WIDGET(box), 0, 0, &x, &y);
            EXPECT_GE(boxHeight - (y + gtk_widget_get_allocated_height(shortOne)), 12);
            // Neighbours do not touch.
            GtkWidget* middle = ButtonOf(box, 2);
            // From left to right the buttons are 3, 2, 1, so the gap runs from the right edge of
            // button 2 to the left edge of button 1.
            EXPECT_GE(LeftEdge(box, shortOne) - (LeftEdge(box, middle) + gtk_widget_get_allocated_width(middle)), 8);
            ClickWidget(shortOne);
        });
        EXPECT_EQ(LMessageBoxThreeButtons(d->GetViewHandle(), "拡張子を付けずに保存しますか？", "PDFに保存", "OK",
                                          "拡張子なしのまま続ける", "キャンセル"),
                  1);
    });
}
