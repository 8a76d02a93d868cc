// A dialog made from its description is a real GTK window: its size, its content view
// and window association, the fonts of its labels, and its picture.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>

#include "framework/cocoa/LAssociatedData.h"
#include "framework/cocoa/LCocoaButtonImpl.h"
#include "framework/cocoa/LCocoaWindowContentView.h"
#include "framework/gui/LDialog.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

const char kTitle[] = "文字を入力してください";

void MakeButtons(LWindow* window, int, int, int) {
    window->CreateButton(kCommandOK, "OK");
    window->CreateButton(kCommandCancel, "キャンセル");
}

// Checks the window while its modal run is up, then ends it.
struct InspectedDialog : LDialog {
    std::function<void(InspectedDialog*)> inspect;
    void OnWindowReady() override {
        inspect(this);
        EndDialog(kCommandCancel);
    }
};

LDialogGenData Description() {
    LDialogGenData desc;
    desc.Init(kTitle, 480, 125, MakeButtons, true);
    return desc;
}

TEST(DialogWindow, DescriptionMakesAGtkWindowWithItsButtonsInIPAexGothic) {
    InspectedDialog dialog;
    bool inspected = false;
    dialog.inspect = [&](InspectedDialog* d) {
        inspected = true;
        GtkWindow* window = GtkWindowOf(d);
        ASSERT_NE(window, nullptr);
        EXPECT_STREQ(gtk_window_get_title(window), kTitle);
        PumpUntilIdle();
        int scale = int(d->GetBackingScale());
        GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
        EXPECT_GE(gdk_window_get_width(gdkWindow) * scale, 480 * scale);
        EXPECT_GE(gdk_window_get_height(gdkWindow) * scale, 125 * scale);
        int w, h;
        d->GetClientSizePixels(&w, &h);
        EXPECT_GE(w, 480 * scale);
        EXPECT_GE(h, 125 * scale);
        // The content view carries its window, and a top-level window has no owner.
        LCocoaView* content = ContentViewOf(d);
        EXPECT_EQ(LCocoaViewWindow(content), d);
        EXPECT_EQ(LCocoaFindOwnerWindow(content), nullptr);
        for (int id : {kCommandOK, kCommandCancel}) {
            LCocoaView* button = LCocoaFindControlView(content, id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(LCocoaFindOwnerWindow(button), d);
            EXPECT_EQ(ButtonFontFamilies(d, id), "IPAexGothic") << "control " << id;
        }
        // The row puts OK at the right, Cancel to its left, both at least 96 points wide.
        const LCocoaRect& ok = LCocoaFindControlView(content, kCommandOK)->Frame();
        const LCocoaRect& cancel = LCocoaFindControlView(content, kCommandCancel)->Frame();
        EXPECT_GT(ok.x, cancel.x + cancel.width);
        EXPECT_GE(cancel.width, 96);
        EXPECT_LE(ok.x + ok.width, 480);
        EXPECT_LE(ok.y + ok.height, 125);
        // Each control gets exactly its frame, not the toolkit's minimum size.
        GtkAllocation a;
        gtk_widget_get_allocation(LCocoaFindControlView(content, kCommandOK)->Widget(), &a);
        EXPECT_EQ(a.x, int(ok.x));
        EXPECT_EQ(a.width, int(ok.width));
        EXPECT_EQ(a.height, int(ok.height));
        EXPECT_TRUE(MatchesGolden(d, scale == 1 ? "text-entry-dialog" : "text-entry-dialog@2x"));
    };
    EXPECT_FALSE(dialog.DoModal(0, Description()));
    EXPECT_TRUE(inspected);
    EXPECT_FALSE(dialog.IsAlive());
}

TEST(DialogWindow, ControlLookupSearchesRadioGroupsButNotDeeper) {
    LWindow window;
    ASSERT_TRUE(window.CreateCocoaWindow(300, 200, kWindowStyleTitled, false, 0));
    LCocoaView* content = ContentViewOf(&window);
    auto* group = new LCocoaRadioButtonGroupImpl;
    group->SetTag(20);
    content->AddSubview(group);
    auto* radio = new LCocoaButtonImpl("radio");
    radio->SetTag(12);
    group->AddSubview(radio);
    // A group box whose inner view holds a control two levels down.
    auto* box = new LCocoaView(LCocoaViewKind::Plain, LCocoaViewContainerNew());
    box->SetTag(30);
    content->AddSubview(box);
    auto* inner = new LCocoaView(LCocoaViewKind::Plain, LCocoaViewContainerNew());
    box->AddSubview(inner);
    auto* deep = new LCocoaButtonImpl("deep");
    deep->SetTag(13);
    inner->AddSubview(deep);
    // Two views with one tag: the first in order wins.
    auto* first = new LCocoaButtonImpl("first");
    first->SetTag(40);
    content->AddSubview(first);
    auto* second = new LCocoaButtonImpl("second");
    second->SetTag(40);
    content->AddSubview(second);

    EXPECT_EQ(LCocoaFindControlView(content, 12), radio);
    EXPECT_EQ(LCocoaFindControlView(content, 13), nullptr);
    EXPECT_EQ(LCocoaFindControlView(content, 30), box);
    EXPECT_EQ(LCocoaFindControlView(content, 40), first);
    EXPECT_EQ(LCocoaFindControlView(nullptr, 12), nullptr);
    EXPECT_EQ(LCocoaFindOwnerWindow(deep), &window);
    // A value of 0 still makes the association exist.
    LAssociatedData::SetData(0, radio);
    EXPECT_TRUE(radio->HasAssociation(&kLAssociationDefaultData));
    EXPECT_EQ(LAssociatedData::GetDataForObject(radio), 0u);
    EXPECT_EQ(LAssociatedData::GetDataForObject(nullptr), 0u);
    window.Destroy();
}

TEST(DialogWindow, AnActionStopsAtTheContentViewOfAWindowWhoseHandlerWent) {
    LWindow window;
    ASSERT_TRUE(window.CreateCocoaWindow(300, 200, kWindowStyleTitled, false, 0));
    LCocoaView* content = ContentViewOf(&window);
    auto* outer = new LCocoaButtonImpl("outer");
    content->AddSubview(outer);
    // A window's own view inside this window, with no window behind it any more.
    auto* orphan = new LCocoaWindowContentView(nullptr);
    content->AddSubview(orphan);
    auto* inner = new LCocoaButtonImpl("inner");
    orphan->AddSubview(inner);
    EXPECT_EQ(LCocoaFindCommandTarget(outer), content);
    EXPECT_EQ(LCocoaFindCommandTarget(inner), nullptr);
    window.Destroy();
}

}  // namespace
