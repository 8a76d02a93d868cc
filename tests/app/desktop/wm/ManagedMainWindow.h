#pragma once
// The running main window of a business named テスト商事, started for a whole flow under
// the window manager (openbox, run by tools/with-xvfb.sh --wm), with the item PEN. A
// window left open by input that never arrived is ended after a bound, so that a test
// fails instead of hanging.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <ctime>
#include <memory>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/records/LProfile.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/RecordValues.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

namespace wmtest {

// A whole flow under a loaded machine's window manager.
constexpr int kFlowMs = 60000;

inline gboolean EndLeftOverWindows(gpointer) {
    if (LMacWindowManager* modal = LMacWindowManager::CurrentModal()) {
        ADD_FAILURE() << "a window was left open: " << gtk_window_get_title(modal->GetGtkWindow());
        modal->GetLWindow()->EndDialog(kCommandCancel);
    }
    return G_SOURCE_CONTINUE;
}

inline GtkWindow* PreviewShown() {
    LWindow* w = windowtest::ShownModalTitled("プレビュー");
    return w ? windowtest::GtkWindowOf(w) : nullptr;
}

// Where window's frame (title bar and borders included) runs past the work area of its
// screen; empty when it stands whole in it.
inline std::string FramePastWorkArea(GtkWindow* window) {
    GdkWindow* w = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    if (!w || !gtk_widget_get_mapped(GTK_WIDGET(window))) return "not shown";
    GdkRectangle frame, area;
    gdk_window_get_frame_extents(w, &frame);
    gdk_monitor_get_workarea(gdk_display_get_monitor_at_window(gdk_window_get_display(w), w), &area);
    if (frame.x >= area.x && frame.y >= area.y && frame.x + frame.width <= area.x + area.width &&
        frame.y + frame.height <= area.y + area.height)
        return "";
    return std::string(gtk_window_get_title(window) ? gtk_window_get_title(window) : "") + ": frame " +
           std::to_string(frame.x) + "," + std::to_string(frame.y) + " " + std::to_string(frame.width) + "x" +
           std::to_string(frame.height) + " in " + std::to_string(area.width) + "x" + std::to_string(area.height);
}

// Once window has settled on the screen, its frame stands whole in the work area.
inline testing::AssertionResult StandsWhollyInWorkArea(GtkWindow* window) {
    windowtest::PumpUntilIdle();
    std::string past;
    if (windowtest::PumpUntil([&] { return (past = FramePastWorkArea(window)).empty(); }, kFlowMs))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << past;
}

struct ManagedMainWindow : testing::Test {
    guint watchdog = 0;
    testsupport::ScopedUserHome home;
    std::unique_ptr<MainDialog> dialog;
    const char* data = nullptr;

    void SetUp() override {
        using namespace windowtest;
        LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
        MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
        AgentSetProgramSource("/bin/true");
        LStringShortTemplate<char> shared;
        LSharedFolderPath(shared);
        LDirCreateWithParents((std::string(shared.GetText()) + "/Misc").c_str());
        testsupport::PutValue(shared.GetText(), "Misc", "Company", "Name", "テスト商事");
        dialog = std::make_unique<MainDialog>();
        ASSERT_TRUE(dialog->StartUp() && dialog->CreateAndShow());
        dialog->Show(true);
        ASSERT_TRUE(PumpUntil([&] { return gtk_widget_get_mapped(GTK_WIDGET(GtkWindowOf(dialog.get()))); }, kFlowMs));
        PumpUntilIdle();
        data = dialog->GetProfile()->dataFolder;
        testsupport::PutValue(data, "Items", "PEN", "Description", "ボールペン");
        testsupport::PutValue(data, "Items", "PEN", "Value", "150000");
        watchdog = g_timeout_add(3 * kFlowMs, EndLeftOverWindows, nullptr);
    }
    void TearDown() override {
        g_source_remove(watchdog);
        windowtest::CancelPendingAnswers();
        LBundleSetResourcesPathOverride(nullptr);
        MainDialogSeamsReset();
        AgentSetProgramSource(nullptr);
        if (dialog && dialog->IsAlive()) dialog->Destroy();
        dialog.reset();
        windowtest::PumpUntilIdle();
    }
    GtkWidget* Bar() { return reinterpret_cast<GtkWidget*>(dialog->GetMenuBar().GetMenu()); }

    // A recorded invoice of 青葉商店 with one line, as recording leaves it.
    void RecordedInvoice(const char* id) {
        LProfile* business = dialog->GetProfile();
        LRecord r;
        business->recordedInvoices->BindRecord(r, id);
        r.SetString("Customer", "青葉商店");
        // Today: inside the period a list or a report offers first.
        char today[16];
        time_t now = time(nullptr);
        strftime(today, sizeof today, "%Y-%m-%d", localtime(&now));
        r.SetString("Date", today);
        r.SetInt("ItemCount", 1);
        r.SetString("Item1Code", "PEN");
        r.SetString("Item1Description", "ボールペン");
        r.SetDouble("Item1Qty", 1);
        r.SetInt64("Item1UnitValue", 150000);
        r.SetInt64("Total", 150000);
        r.SetInt64("Balance", 150000);
        ASSERT_TRUE(business->recordedInvoices->WriteRecord(r));
        testsupport::PutValue(data, "Customers", "青葉商店", "Name", "青葉商店");
    }
};

}  // namespace wmtest
