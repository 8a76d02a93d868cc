/*
 * Gives each test a business in a fresh home and temporary folder, with the link options pointed
 * at a fake server on loopback. SetUp selects the business first, because the queue, the items and
 * the options are all opened in the data folder of that profile. Tests fill SyncItems and Items
 * through the helpers, run a push or pull with the shared state and monitor, then compare the
 * records and the requests the server saw. Options can be rewritten in mid-test with SetOptions.
 */
#pragma once
// A business of its own with the link pointed at a fake inventory server on loopback,
// and helpers to fill and read the SyncItems queue and Items.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/records/LProfile.h"
#include "app/sync/InventoryLinkState.h"
#include "fakes/FakeInventoryServer.h"
#include "fakes/TestMonitor.h"
#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordStoreConfig.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace synctest {

// The space and the slash have to be percent-encoded in a request, while the marks after them must
// pass through as they are.
constexpr const char* kAuth = "k y/!-._~";
constexpr const char* kAuthEncoded = "k%20y%2F!-._~";

class InventoryLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The home changes with each test, so a shared folder path cached by an earlier one must
        // not be reused.
        LSharedFolderPathCachedReset();
        // The lock time-out outlives the test, so TearDown puts the normal value back.
        RecordStoreSetLockTimeout(300);
        SelectBusiness(profile, dir.Path().c_str());
        LCurrencyFormat& money = profile.currencyFormat;
        money.currencyDecimals = 2;
        snprintf(money.decimalSeparator, sizeof money.decimalSeparator, ".");
        queue.OpenFolder(profile.dataFolder, "SyncItems");
        items.OpenFolder(profile.dataFolder, "Items");
        SetOptions(kAuth, server.Port(), "W 1");
        state.profile = &profile;
    }
    void TearDown() override { RecordStoreSetLockTimeout(kRecordLockTimeoutMs); }

    void SetOptions(const std::string& auth, int port, const char* location, bool enabled = true) {
        LRecordTable misc;
        misc.OpenFolder(profile.dataFolder, "Misc");
        LRecord options;
        misc.OpenOrCreateRecord(options, "Options");
        options.SetString("ClientEnabled", enabled ? "1" : "0");
        options.SetString("ClientAuthKey", auth.c_str());
        options.SetString("ServerAddress", "127.0.0.1");
        options.SetInt("ServerPort", port);
        options.SetString("ClientLocation", location);
    }
    void Queue(const char* name, double qty) {
        LRecord entry;
        queue.NewRecord(entry);
        entry.SetString("Name", name);
        entry.SetDouble("Qty", qty);
        ASSERT_TRUE(entry.Flush());
    }
    // Item code -> summed Qty, and the number of records, of the queue.
    std::map<std::string, double> QueueTotals(int* records = nullptr) {
        std::map<std::string, double> totals;
        int count = 0;
        LRecord record;
        char name[260];
        // The walk ends with an unbound record rather than a null pointer, and the enumerator has
        // to be released by DeleteThis on that way out.
        for (LRecordEnumerator* walk = queue.EnumerateRecords(record);; walk->Next(record)) {
            if (!record.IsBound()) {
                walk->DeleteThis();
                break;
            }
            record.GetString("Name", "", name);
            totals[name] += record.GetDouble("Qty");
            count++;
        }
        if (records) *records = count;
        return totals;
    }
    void ClearQueue() {
        // Ids are collected first and deleted after the walk has ended, so no record disappears
        // under the enumerator.
        std::vector<std::string> ids;
        LRecord record;
        for (LRecordEnumerator* walk = queue.EnumerateRecords(record);; walk->Next(record)) {
            if (!record.IsBound()) {
                walk->DeleteThis();
                break;
            }
            ids.push_back(record.GetId());
        }
        for (auto& id : ids) queue.DeleteRecord(id.c_str());
    }
    void PutItem(const char* id, std::initializer_list<std::pair<const char*, const char*>> values) {
        LRecord record;
        items.OpenOrCreateRecord(record, id);
        for (auto& v : values) record.SetString(v.first, v.second);
    }
    std::string ItemValue(const char* id, const char* key) {
        LRecord record;
        // The two markers keep a missing record apart from a record without the value; an empty
        // value comes back as an empty string.
        if (!items.OpenRecord(record, id)) return "<missing>";
        if (!record.HasValue(key)) return "<none>";
        LStringLongTemplate<char> text;
        record.GetLongString(key, "", text);
        return text.GetText();
    }
    int QuantityRequests() {
        int n = 0;
        // rfind with position 0 matches at the start alone, so this counts targets with that
        // prefix.
        for (auto& t : server.Targets()) n += t.rfind("/link-quantitychange", 0) == 0;
        return n;
    }

    testsupport::ScopedUserHome home;
    testsupport::TempDir dir;
    LProfile profile;
    testfakes::FakeInventoryServer server;
    LRecordTable queue, items;
    InventoryLinkState state;
    testfakes::TestMonitor monitor;
};

}  // namespace synctest
