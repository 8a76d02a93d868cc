/*
 * Builds a small tree of business folders on disk for each test and checks how companies and their
 * currency businesses are listed, chosen, created and deleted. A business is a folder whose Misc
 * table holds its records, and a currency business points to its company through ParentCompany.
 * The company in turn names its chosen member in ActiveCurrency. SetUp writes these links with
 * Put, the tests call the functions on folder paths, and Get and Exists read the outcome back from
 * disk.
 */
#include "app/records/BusinessFamilies.h"

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "framework/core/LStandardFolders.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"
#include "support/TempDir.h"

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Makes only the last folder of the path, so its parent must exist already. The result of mkdir is
// ignored because SetUp writes twice to /2. A failed ASSERT_TRUE leaves only this helper, and the
// calling test goes on.
void Put(const std::string& folder, const char* id, std::initializer_list<std::pair<const char*, std::string>> values) {
    mkdir(folder.c_str(), 0700);
    LRecordTable misc;
    misc.OpenFolder(folder.c_str(), "Misc");
    LRecord record;
    misc.OpenOrCreateRecord(record, id);
    for (auto& [key, value] : values) record.SetString(key, value.c_str());
    ASSERT_TRUE(misc.WriteRecord(record));
}

// A missing record and a missing value both give an empty string.
std::string Get(const std::string& folder, const char* key) {
    LRecordTable misc;
    misc.OpenFolder(folder.c_str(), "Misc");
    LRecord record;
    char out[260] = "";
    if (misc.OpenRecord(record, "Company")) record.GetString(key, "", out);
    return out;
}

// The base, two companies named alike (/1 and /2), and the second one's currency
// businesses /3 and /5.
class BusinessFamiliesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The path is cached for the process, so it is reset before base is read, or base could
        // still point into an earlier test's home.
        LSharedFolderPathCachedReset();
        base = LSharedFolderPathCached();
        Put(base, "Company", {{"Name", "Base"}});
        mkdir((base + "/MultiBus").c_str(), 0700);
        Put(Bus(1), "Company", {{"Name", "Acme"}});
        Put(Bus(2), "Company", {{"Name", "Acme"}, {"ActiveCurrency", Bus(5)}});
        Put(Bus(3), "Company", {{"Name", "Acme_€_1"}, {"IsCurrency", "1"}, {"ParentCompany", Bus(2)}});
        Put(Bus(5), "Company", {{"Name", "Acme_€_4"}, {"IsCurrency", "1"}, {"ParentCompany", Bus(2)}});
        Put(Bus(2), "Options", {{"CurrencySymbol", "€"}});
    }
    void TearDown() override { LSharedFolderPathCachedReset(); }
    std::string Bus(int n) const { return base + "/MultiBus/" + std::to_string(n); }

    testsupport::ScopedUserHome home;
    std::string base;
};

TEST_F(BusinessFamiliesTest, RowsCarryTheirFolderSoSwitchingAndDeletingActOnTheChosenOne) {
    LBusinessList companies;
    BusinessCollectList(companies);
    // The rows are the base, /1 and /2. The currency businesses get no row, so /3 is found below
    // at its company's row, 2.
    ASSERT_EQ(companies.GetCount(), 3u);
    EXPECT_EQ(BusinessRowOfFolder(companies, Bus(3).c_str(), Bus(2).c_str()), 2u);
    char folder[260];
    BusinessSwitchFolder(companies.folders.Get(2), folder);
    EXPECT_EQ(folder, Bus(5));
    // An active currency that is gone: the company's own folder.
    BusinessSwitchFolder(companies.folders.Get(1), folder);
    EXPECT_EQ(folder, Bus(1));

    EXPECT_FALSE(BusinessDeleteCompany(companies, 0));
    // Row 2 takes its whole family along: /2, /3 and /5 go, while /1 stays although it has the
    // same name.
    EXPECT_TRUE(BusinessDeleteCompany(companies, 2));
    EXPECT_FALSE(Exists(Bus(2)));
    EXPECT_FALSE(Exists(Bus(3)));
    EXPECT_FALSE(Exists(Bus(5)));
    EXPECT_TRUE(Exists(Bus(1)));
    EXPECT_TRUE(Exists(base + "/Misc"));

    // A new business takes the first free number.
    EXPECT_TRUE(BusinessMakeNewFolder(base.c_str(), folder));
    EXPECT_EQ(folder, Bus(2));
}

TEST_F(BusinessFamiliesTest, CurrencyFamilyListsTheCompanyAndItsMembers) {
    LBusinessList family;
    // Starts at a value no row has, so the check for 1 passes only if the call sets it.
    uint64_t selected = 9;
    CurrencyCollectFamily(Bus(3).c_str(), family, selected);
    ASSERT_EQ(family.GetCount(), 3u);
    EXPECT_EQ(std::string(family.folders.Get(0)), Bus(2));
    EXPECT_EQ(selected, 1u);
    // The members are numbered 1 and 4, and the next is the highest plus one: 5, not the gap at 2.
    EXPECT_EQ(CurrencyNextFamilyNumber(family), 5);

    LBusinessList alone;
    CurrencyCollectFamily(base.c_str(), alone, selected);
    EXPECT_EQ(alone.GetCount(), 1u);
    EXPECT_EQ(selected, 0u);
    EXPECT_EQ(CurrencyNextFamilyNumber(alone), 1);

    struct {
        const char* name;
        int number;
    } names[] = {{"Acme_€_4", 4}, {"A_B_$_2", 2}, {"Acme", 0}, {"Acme_€_", 0}, {"Acme_€_x", 0}};
    for (auto& c : names) EXPECT_EQ(CurrencyFamilyNumber(c.name), c.number) << c.name;

    char made[260];
    ASSERT_TRUE(CurrencyMakeBusiness(base.c_str(), Bus(2).c_str(), made));
    // Folder numbers do fill gaps: 1, 2, 3 and 5 exist, so the folder is /4 while the name below
    // gets 5.
    EXPECT_EQ(made, Bus(4));
    EXPECT_TRUE(CurrencyNameBusiness(made, Bus(2).c_str(), CurrencyNextFamilyNumber(family)));
    EXPECT_EQ(Get(made, "Name"), "Acme_€_5");
    EXPECT_EQ(Get(made, "ParentCompany"), Bus(2));
    EXPECT_EQ(Get(made, "IsCurrency"), "1");
}

TEST_F(BusinessFamiliesTest, DeletingTheOpenCurrencyReopensItsCompany) {
    char reopen[260];
    EXPECT_STREQ(CurrencyDeleteMember(Bus(2).c_str(), Bus(2).c_str(), reopen), "基本通貨は削除できません。 ");
    EXPECT_TRUE(Exists(Bus(2)));
    // The second folder is the open one. Deleting /3 while /5 is open leaves nothing to reopen,
    // but deleting /5 itself gives back /2 and resets its ActiveCurrency to /2.
    EXPECT_EQ(CurrencyDeleteMember(Bus(3).c_str(), Bus(5).c_str(), reopen), nullptr);
    EXPECT_STREQ(reopen, "");
    EXPECT_FALSE(Exists(Bus(3)));
    EXPECT_EQ(CurrencyDeleteMember(Bus(5).c_str(), Bus(5).c_str(), reopen), nullptr);
    EXPECT_EQ(reopen, Bus(2));
    EXPECT_EQ(Get(Bus(2), "ActiveCurrency"), Bus(2));
    // Choosing a member stores it with its company.
    Put(Bus(6), "Company", {{"Name", "Acme_$_2"}, {"IsCurrency", "1"}, {"ParentCompany", Bus(2)}});
    EXPECT_TRUE(CurrencySetActive(Bus(6).c_str()));
    EXPECT_EQ(Get(Bus(2), "ActiveCurrency"), Bus(6));
}

}  // namespace
