// The earlier generation's data met at the first start: the question over the main
// window, the copy, the success message, and the main window showing the imported
// business. Runs in a process of its own (the import is asked once per process).
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <string>

#include "app/desktop/MainDialog.h"
#include "app/install/AgentChecks.h"
#include "app/install/PriorVersionImport.h"
#include "framework/cocoa/LCocoaMessageBox.h"
#include "framework/core/LDesktopServices.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/SourceDir.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {
// The current message box once it is the outcome.
GtkWindow* DoneBox() {
    GtkWindow* box = LCocoaCurrentMessageBox();
    // The question and the result both arrive as the current message box, so the text decides:
    // while the question is still up this gives null and the wait goes on.
    return box && StringProperty(box, "text") == "完了" ? box : nullptr;
}
}  // namespace

TEST(PriorImport, TheFirstReadyOffersTheOldDataAndShowsTheImportedBusiness) {
    // Declared first, so it is destroyed last, after the tables, the record and the dialog below.
    testsupport::ScopedUserHome home;
    LBundleSetResourcesPathOverride(testsupport::SourceDir().c_str());
    MainDialogSeamsCurrent().updateCheckAtStart = [](bool) { return true; };
    // The agent's program becomes one that exits at once with status 0.
    AgentSetProgramSource("/bin/true");
    char old[260];
    PriorVersionOldSharedFolder(old);
    std::filesystem::create_directories(std::string(old) + "/Misc");
    std::filesystem::create_directories(std::string(old) + "/Invoices");
    LRecordTable misc;
    misc.OpenFolder(old, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("Name", "旧データ商事");
    misc.WriteRecord(company);
    company.Close();
    // Plain text is enough here: the test later looks only for the file's presence in the new
    // folder, not for its content.
    ASSERT_TRUE(testsupport::WriteFile(std::string(old) + "/Invoices/1.dat", "ID=1\n"));

    std::string question, done;
    // Set up before the dialog starts, because the question comes up while the main window is
    // starting and the test body is then busy pumping.
    AnswerWhenShown(LCocoaCurrentMessageBox, [&](GtkWindow* box) {
        question = StringProperty(box, "text") + "/" + StringProperty(box, "secondary-text");
        EXPECT_TRUE(MatchesGolden(box, "PriorImportQuestion"));
        // The wait for the result is registered before the click below that accepts the import, so
        // the result box has its answer ready whenever it appears.
        AnswerWhenShown(DoneBox, [&](GtkWindow* result) {
            done = StringProperty(result, "text") + "/" + StringProperty(result, "secondary-text");
            ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(result), 1));
        });
        ClickWidget(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), 1));
    });
    MainDialog dialog;
    ASSERT_TRUE(dialog.StartUp());
    ASSERT_TRUE(dialog.CreateAndShow());
    dialog.Show(true);
    ASSERT_TRUE(PumpUntil([&] { return !dialog.firstReadyPending; }, 20000));
    PumpUntilIdle();
    EXPECT_EQ(question, "既存のデータをインポート/旧バージョンで保存されたデータが検出されました。インポートしますか?");
    // rfind with position 0 matches only at the start, so 0 means the text begins this way;
    // whatever follows the sentence is left open.
    EXPECT_EQ(done.rfind("完了/データは正常にインポートされました。", 0), 0u) << done;
    EXPECT_STREQ(dialog.GetPart(1).text, "会社概要：旧データ商事 (円) ");
    LStringShortTemplate<char> shared;
    LSharedFolderPath(shared);
    // Looks in the current shared folder, not the old one, so it passes only if the invoice was
    // really copied.
    EXPECT_TRUE(std::filesystem::exists(std::string(shared.GetText()) + "/Invoices/1.dat"));
    // The window goes, and its pending events run, while the overrides are still in place; only
    // then are they reset.
    dialog.Destroy();
    PumpUntilIdle();
    LBundleSetResourcesPathOverride(nullptr);
    MainDialogSeamsReset();
    AgentSetProgramSource(nullptr);
}
