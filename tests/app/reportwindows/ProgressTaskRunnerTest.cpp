// A CSV import run under the modal progress window: the records are stored, the window
// shows the work while it runs and is gone afterwards, and its Cancel stops the work.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/records/LProfile.h"
#include "app/reports/ImportFieldTables.h"
#include "app/reports/LItemImporter.h"
#include "app/reportwindows/LProgressTaskRunner.h"
#include "framework/gui/LProgressTask.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"
#include "support/window/WindowTestSupport.h"

using namespace windowtest;

namespace {

// A job clicks Cancel in its own progress window and then waits for the stop to come back through
// its monitor. The test first imports two CSV lines through the same runner and then hands it this
// job. Titles, results and flags are kept in the job and in locals of the test, because most of
// the checks come after the owner window has closed.
struct StopWatchingJob : LTaskMonitorJob {
    std::string shownTitle;
    bool stopped = false;
    int Run(LTaskMonitor& monitor) override {
        // Holds only when the job is run by LProgressTaskRunner, whose monitor is the progress
        // window's task; with another monitor this cast would be wrong.
        auto& progress = static_cast<LProgressTask&>(monitor);
        LWindow& window = progress.GetProgressWindow();
        shownTitle = progress.GetTitle();
        EXPECT_TRUE(window.IsVisible());
        // The click alone ends nothing: the job must notice it through Sleep, which is tried up to
        // 500 times for 10 ms, about five seconds.
        ClickControl(&window, kCommandCancel);
        // Bounded: a Cancel that never arrives fails the test instead of hanging it.
        for (int i = 0; i < 500 && !stopped; i++) stopped = monitor.Sleep(10);
        return 1;
    }
};

TEST(ProgressTaskRunner, AnImportRunsUnderTheProgressWindowAndCancelStopsAJob) {
    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    LProfile profile;
    SelectBusiness(profile, dir.Path().c_str());
    std::string csv = home.Home() + "/items.csv";
    std::ofstream(csv) << "P1,Pen,100\nP2,Ink,50\n";

    ReadyDialog owner;
    // Starts at -1, so the 0 checked later can only come from the import.
    int result = -1;
    StopWatchingJob job;
    bool ran = false;
    owner.inspect = [&](ReadyDialog* d) {
        LItemImporter importer(profile, "ItemsCSVImport", kItemImportFields);
        snprintf(importer.path, sizeof importer.path, "%s", csv.c_str());
        importer.firstLine = 1;
        // Column numbers count from 0, so in "P2,Ink,50" the code is P2 and the price is 50.
        importer.Assign(LItemImporter::kCode, 0);
        importer.Assign(LItemImporter::kName, 1);
        importer.Assign(LItemImporter::kPrice, 2);
        LProgressTaskRunner runner(d->GetViewHandle());
        result = importer.RunAsTask(runner);
        EXPECT_EQ(importer.importedCount, 2);
        ran = runner.Execute("処理中", job);
    };
    RunReadyDialog(owner, 300, 200);
    EXPECT_EQ(result, 0);
    LRecordTable items;
    items.OpenFolder(profile.dataFolder, "Items");
    LRecord record;
    ASSERT_TRUE(items.OpenRecord(record, "P2"));
    // Amounts are stored in hundredths: the price 50 becomes 5000.
    EXPECT_EQ(record.GetInt64("Value", 0), 5000);
    EXPECT_TRUE(ran);
    EXPECT_EQ(job.shownTitle, "処理中");
    EXPECT_TRUE(job.stopped) << "the window's Cancel reaches the job";
}

}  // namespace
