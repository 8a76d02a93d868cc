// The small files the program keeps beside its data (the usage counts, the run marker,
// the single-instance lock, the engine's folder lock and process id, the service's
// switched-off marker and the recording intents' lock) with a pipe, a sparse 2 GiB file,
// a symbolic link to a file outside, a hard link to a record or a folder at their names:
// every use of them ends at once, and neither the file outside nor the record is written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>

#include "app/install/RunMarker.h"
#include "app/install/UsageCountTable.h"
#include "app/records/RecordingIntents.h"
#include "app/shell/EngineFolderLock.h"
#include "app/shell/ExitBookkeeping.h"
#include "app/shell/SingleInstance.h"
#include "framework/core/LDirTree.h"
#include "framework/core/LPlainTaskMonitor.h"
#include "framework/platform/LEngineAgent.h"
#include "framework/store/LRecord.h"
#include "support/PlantedFiles.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

std::string DataFolder() { return std::string(getenv("HOME")) + "/data"; }

LRunMarker MarkerWithPath() {
    LRunMarker marker;
    LRunMarkerMakePath(marker);
    return marker;
}

TEST(ProgramFilesPlanted, WhateverSitsAtTheirNamesIsNeitherWaitedForNorWrittenThrough) {
    const struct {
        const char* what;
        std::function<std::string()> path;
        std::function<void()> use;
    } names[] = {
        {"the usage counts",
         [] {
             char path[260];
             UsageCountFilePath(path);
             return std::string(path);
         },
         [] {
             ProgramCountsRead();
             ProgramCountsWrite();
         }},
        {"the run marker", [] { return std::string(MarkerWithPath().path); },
         [] {
             LRunMarker marker = MarkerWithPath();
             LRunMarkerCheck(marker, time(nullptr), 0);
             LRunMarkerRemove(marker);
         }},
        {"the single-instance lock", [] { return std::string(getenv("HOME")) + "/Orvanta.lock"; },
         [] {
             SingleInstanceLock lock;
             lock.TryAcquire((std::string(getenv("HOME")) + "/Orvanta.lock").c_str());
         }},
        {"the engine's folder lock", [] { return DataFolder() + "/" + kEngineLockFileName; },
         [] {
             EngineFolderLock lock;
             long holder = 0;
             lock.Acquire(DataFolder().c_str(), &holder);
         }},
        {"the service's switched-off marker",
         [] {
             char path[260];
             ServiceDisabledMarkerPath(path);
             return std::string(path);
         },
         [] { SetServiceDisabledMarker(false); }},
        {"the recording intents' lock", [] { return DataFolder() + "/.Intents/.lock"; },
         [] {
             LRecordingIntent intent;
             LRecord values;
             intent.Begin(DataFolder().c_str(), values);
         }},
        {"the engine's process id",
         [] {
             LStringShortTemplate<char> path;
             AgentPidFilePath(path);
             return std::string(path.GetText());
         },
         [] {
             AgentSetBackend(AgentBackend::Spawner);
             LPlainTaskMonitor monitor;
             AgentStop(monitor);
         }},
    };
    for (const auto& name : names) {
        for (const testsupport::PlantedKind& kind : testsupport::kPlantedKinds) {
            SCOPED_TRACE(std::string(name.what) + ", " + kind.what);
            testsupport::ScopedUserHome home;
            const std::string record = home.Home() + "/Invoices-1001.dat", outside = home.Home() + "/outside";
            ASSERT_TRUE(WriteFile(record, "Total=1000"));
            ASSERT_TRUE(WriteFile(outside, "Total=2000"));
            const std::string at = name.path();
            LDirCreateWithParents(at.substr(0, at.rfind('/')).c_str());
            ASSERT_TRUE(kind.make(at, "1", outside, record)) << at;
            EXPECT_TRUE(testsupport::EndsInAChild(name.use)) << "stuck or failed";
            EXPECT_EQ("Total=1000", ReadFile(record));
            EXPECT_EQ("Total=2000", ReadFile(outside));
        }
    }
}

}  // namespace
