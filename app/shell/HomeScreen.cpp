/*
 * Holds the home screen's fixed content (explorer links, two diagram layouts, block texts) and
 * works out from the records and user settings what is shown, greyed or offered. Command numbers
 * tie it together: the same number names a link, a block, its texts and its state. The diagram is
 * judged in two steps, facts read once from the profile's tables and then asked per block. The
 * to-do states and the two notice functions also write user settings, so calling them can change
 * what a later call answers.
 */
#include "app/shell/HomeScreen.h"

#include <cstdio>
#include <cstring>

#include "app/install/SwitchVariables.h"
#include "app/records/BusinessChecks.h"
#include "app/records/LProfile.h"
#include "app/records/RecurringDue.h"
#include "app/records/WorkingDrafts.h"
#include "framework/core/LSettings.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

// The first number of each link below is an index into this list, so a topic inserted or moved
// here means renumbering the links. The null ends the list.
const char* const kHomeExplorerTopics[] = {"覚え書き", "請求書", "見積書/注文書", "入金", "取引先", "品目", "報告書", nullptr};

// Each row is topic index, command and caption; the row with the null caption ends the table. Some
// tasks stand under two commands, one among the reminders of topic 0 and one in their own topic,
// such as 1404 and 1401 for recurring invoices. HomeComputeToDoStates must set both.
const LExplorerBar::Link kHomeExplorerLinks[] = {
    {0, 1013, "最初の請求書を作成"},
    {0, 1015, "構成環境設定"},
    {0, 1406, "明細書を作成"},
    {0, 1404, "定期請求書を発行"},
    {0, 1405, "定期注文書を発行"},
    {0, 1407, "データのバックアップ"},
    {0, 1412, "チュートリアル動画を観る"},
    {0, 1410, "ロゴ画像を設定"},
    {1, 1001, "新規請求書を作成"},
    {1, 1002, "売り上げを簡単に入力"},
    {1, 1301, "請求書一覧を開く"},
    {1, 1401, "定期請求書を発行"},
    {1, 1307, "定期請求を表示"},
    {2, 1004, "新規見積書を作成"},
    {2, 1302, "見積書一覧を表示"},
    {2, 1005, "新規注文書を作成"},
    {2, 1303, "注文書一覧を開く"},
    {2, 1402, "定期注文書を発行"},
    {2, 1308, "定期注文書を表示"},
    {3, 1003, "入金処理"},
    {3, 1305, "入金を表示"},
    {3, 1009, "返品/返金"},
    {3, 1313, "返金を表示"},
    {4, 1012, "新規取引先を追加"},
    {4, 1304, "取引先一覧を表示"},
    {4, 1403, "明細書を自動発行"},
    {5, 1011, "新規品目を追加"},
    {5, 1306, "品目一覧を開く"},
    {6, 1201, "未回収売掛金"},
    {6, 1202, "請求書"},
    {6, 1203, "見積書"},
    {6, 1204, "注文書"},
    {6, 1205, "入金/返金処理"},
    {6, 1206, "営業担当者別売上"},
    {6, 1207, "品目別売上"},
    {6, 1211, "取引先別品目"},
    {6, 1208, "在庫"},
    {6, 1209, "取引先"},
    {6, 1212, "取引先別売上"},
    {6, 1213, "売掛金年齢表"},
    {6, 1214, "消費税報告書"},
    {6, 1210, "その他..."},
    {0, 0, nullptr},
};

namespace {

// Channels are 16 bits wide with the level in the high byte, so 0x8000 is 128 of 255.
constexpr LRGBColor Rgb(uint16_t r, uint16_t g, uint16_t b) { return LRGBColor{r, g, b}; }
constexpr LRGBColor kWhite = Rgb(0xFF00, 0xFF00, 0xFF00);

constexpr HomeColourSet kRecordOne = {Rgb(0x8000, 0x8C00, 0x8000), Rgb(0x6C00, 0x7800, 0x6C00),
                                      Rgb(0xAF00, 0xBB00, 0xAF00), kWhite};
// Differs from kRecordOne only in the third colour.
constexpr HomeColourSet kRecordTwo = {Rgb(0x8000, 0x8C00, 0x8000), Rgb(0x6C00, 0x7800, 0x6C00),
                                      Rgb(0xA800, 0xB400, 0xA800), kWhite};
constexpr HomeColourSet kReport = {Rgb(0xA900, 0xA900, 0xA900), Rgb(0x9500, 0x9500, 0x9500),
                                   Rgb(0xD100, 0xD100, 0xD100), kWhite};

// Left, top, width, height, colours, command. Blocks stand on a grid with gaps of 2.31: rows
// repeat every 8.075 + 2.31 = 10.385, and a tall block covers two rows and the gap between them, 2
// * 8.075 + 2.31 = 18.46. This layout has five columns and four rows.
const HomeBlock kBlocksOne[] = {
    {23.85f, 2.31f, 8.075f, 8.075f, &kRecordOne, 1304},   {2.31f, 12.695f, 8.075f, 8.075f, &kRecordOne, 1004},
    {12.695f, 12.695f, 8.845f, 18.46f, &kRecordOne, 1001}, {34.235f, 12.695f, 8.845f, 18.46f, &kRecordOne, 1003},
    {45.39f, 12.695f, 8.075f, 8.075f, &kReport, 1201},     {2.31f, 23.08f, 8.075f, 8.075f, &kRecordOne, 1302},
    {23.85f, 23.08f, 8.075f, 8.075f, &kRecordOne, 1301},   {45.39f, 23.08f, 8.075f, 8.075f, &kReport, 1212},
    {2.31f, 33.465f, 8.075f, 8.075f, &kRecordOne, 1002},   {12.695f, 33.465f, 8.845f, 8.075f, &kRecordOne, 1009},
    {23.85f, 33.465f, 8.075f, 8.075f, &kRecordOne, 1006},  {34.235f, 33.465f, 8.845f, 8.075f, &kRecordOne, 1309},
    {45.39f, 33.465f, 8.075f, 8.075f, &kReport, 1311},
};

// The same thirteen commands in three columns of equal width and six rows: the columns start at
// 2.31, 13.465 and 24.62, each 8.845 + 2.31 after the last.
const HomeBlock kBlocksTwo[] = {
    {24.62f, 2.31f, 8.845f, 8.075f, &kRecordTwo, 1304},   {2.31f, 12.695f, 8.845f, 8.075f, &kRecordTwo, 1004},
    {13.465f, 12.695f, 8.845f, 18.46f, &kRecordTwo, 1001}, {24.62f, 12.695f, 8.845f, 18.46f, &kRecordTwo, 1003},
    {2.31f, 23.08f, 8.845f, 8.075f, &kRecordTwo, 1302},    {2.31f, 33.465f, 8.845f, 8.075f, &kRecordTwo, 1002},
    {13.465f, 33.465f, 8.845f, 8.075f, &kRecordTwo, 1301}, {2.31f, 43.85f, 8.845f, 8.075f, &kRecordTwo, 1009},
    {13.465f, 43.85f, 8.845f, 8.075f, &kRecordTwo, 1006},  {24.62f, 43.85f, 8.845f, 8.075f, &kRecordTwo, 1309},
    {2.31f, 54.235f, 8.845f, 8.075f, &kReport, 1201},      {13.465f, 54.235f, 8.845f, 8.075f, &kReport, 1212},
    {24.62f, 54.235f, 8.845f, 8.075f, &kReport, 1311},
};

// A point count, then the points. They are worked out by hand from kBlocksOne, so moving a block
// means moving its arrows. The first leaves the top centre of block 1004 (x = 2.31 + 8.075 / 2 =
// 6.3475), turns at the middle of the top row and ends on the left edge of block 1304 at 23.85.
const HomeArrow kArrowsOne[] = {
    {3, {{6.3475f, 12.695f}, {6.3475f, 6.3475f}, {23.85f, 6.3475f}}},
    {3, {{17.1175f, 12.695f}, {17.1175f, 9.615f}, {23.85f, 9.615f}}},
    {3, {{31.925f, 6.3475f}, {38.6575f, 6.3475f}, {38.6575f, 12.695f}}},
    {2, {{10.385f, 16.7325f}, {12.695f, 16.7325f}}},
    {2, {{21.54f, 16.7325f}, {34.235f, 16.7325f}}},
    {2, {{6.3475f, 20.77f}, {6.3475f, 23.08f}}},
    {2, {{10.385f, 27.1175f}, {12.695f, 27.1175f}}},
    {2, {{21.54f, 27.1175f}, {23.85f, 27.1175f}}},
    {2, {{31.925f, 27.1175f}, {34.235f, 27.1175f}}},
    {2, {{27.8875f, 31.155f}, {27.8875f, 33.465f}}},
    {2, {{31.925f, 37.5025f}, {34.235f, 37.5025f}}},
    {2, {{38.6575f, 33.465f}, {38.6575f, 31.155f}}},
};

// Tied to kBlocksTwo in the same way. The arrow from block 1301 reaches the bottom of block 1003
// at x 25.39, left of the centre, because the arrow from 1309 comes up at the centre, 29.0425.
const HomeArrow kArrowsTwo[] = {
    {3, {{6.7325f, 12.695f}, {6.7325f, 6.3475f}, {24.62f, 6.3475f}}},
    {3, {{17.8875f, 12.695f}, {17.8875f, 9.615f}, {24.62f, 9.615f}}},
    {2, {{29.0425f, 10.385f}, {29.0425f, 12.695f}}},
    {2, {{11.155f, 16.7325f}, {13.465f, 16.7325f}}},
    {2, {{6.7325f, 20.77f}, {6.7325f, 23.08f}}},
    {2, {{11.155f, 27.1175f}, {13.465f, 27.1175f}}},
    {2, {{22.31f, 21.925f}, {24.62f, 21.925f}}},
    {2, {{17.8875f, 31.155f}, {17.8875f, 33.465f}}},
    {3, {{22.31f, 37.5025f}, {25.39f, 37.5025f}, {25.39f, 31.155f}}},
    {2, {{17.8875f, 41.54f}, {17.8875f, 43.85f}}},
    {2, {{22.31f, 47.8875f}, {24.62f, 47.8875f}}},
    {2, {{29.0425f, 43.85f}, {29.0425f, 31.155f}}},
};

struct BlockText {
    int command;
    const char* caption;
    const char* tooltip;
};
// Every command used in the two layouts has a row here; a new block without one would get an empty
// caption and tooltip.
const BlockText kBlockTexts[] = {
    {1304, "取引先一覧", "取引先一覧を開く。"},
    {1004, "新規見積書", "新規見積書を作成"},
    {1001, "新規請求書", "新規請求書を作成"},
    {1003, "入金処理", "入金処理"},
    {1201, "未回収売掛金報告書", "未収金勘定報告を表示"},
    {1302, "見積書一覧", "見積書一覧画面を開きます。"},
    {1301, "請求書一覧", "請求書一覧画面を表示"},
    {1212, "取引先別売上報告書", "取引先別売上報告を表示"},
    {1002, "クイック入力", "店頭でのレシート発行など取引を簡単に入力"},
    {1009, "返品/返金", "返品/返金画面を開く"},
    {1006, "新規貸方票", "新しい貸方票を作成"},
    {1309, "貸方票一覧", "貸方票一覧画面を開く"},
    {1311, "取引先別\r\n明細書", "複数の取引先の明細書を作成"},
};

const BlockText* FindText(int command) {
    for (const BlockText& text : kBlockTexts)
        if (text.command == command) return &text;
    return nullptr;
}

// A missing or empty value and exactly "0" count as not set; any other text counts as set.
bool PreferenceSet(const char* section, const char* key) {
    char value[260];
    LUserSettingsGetString(section, key, "", value);
    return value[0] && strcmp(value, "0") != 0;
}

// Looks only at the text in the company record, not at whether the image file exists. A company
// record that cannot be opened counts as having no logo.
bool LogoSet(const char* dataFolder) {
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    LRecord company;
    char logo[260] = "";
    if (misc.OpenRecord(company, "Company")) company.GetString("LogoImage", "", logo);
    return logo[0] != 0;
}

// The last backup as a 64-bit count of seconds; a missing or broken one starts the
// thirty days now.
bool BackupRecent(time_t now) {
    long long last = LUserSettingsGetInt64("Setting", "LastBackup", 0);
    if (last < 1) {
        char text[32];
        snprintf(text, sizeof text, "%lld", (long long)now);
        LSettingsSetUserString("Setting", "LastBackup", text);
        last = now;
    }
    // A backup time in the future gives a negative difference and so counts as recent.
    return (long long)now - last < kBackupDueSeconds;
}

bool RecurringInvoiceDue(LProfile& profile) {
    // The emptiness test comes first, so the schedules are not examined when there are none.
    return !IsBusinessTableEmpty(profile.dataFolder, "InvoicesRecurring") && AnyRecurringInvoiceDue(profile);
}

}  // namespace

// The counts are taken from the arrays, so added blocks and arrows are picked up without a change
// here.
const HomeLayout kHomeLayouts[2] = {
    {kBlocksOne, int(sizeof kBlocksOne / sizeof kBlocksOne[0]), kArrowsOne, int(sizeof kArrowsOne / sizeof kArrowsOne[0])},
    {kBlocksTwo, int(sizeof kBlocksTwo / sizeof kBlocksTwo[0]), kArrowsTwo, int(sizeof kArrowsTwo / sizeof kArrowsTwo[0])},
};

const LRGBColor kHomeArrowColour = Rgb(0x6300, 0x7400, 0x8500);

const char* HomeBlockCaption(int command) {
    const BlockText* text = FindText(command);
    return text ? text->caption : "";
}

const char* HomeBlockTooltip(int command) {
    const BlockText* text = FindText(command);
    return text ? text->tooltip : "";
}

// Opens the tables from the folder itself and so needs no profile. Each slot has a fixed command.
// Invoices, orders and quotes also count as present with only a saved draft; that table is opened
// only when the first finds nothing.
void HomeListItemStates(const char* dataFolder, HomeItemState (&out)[kHomeListItemCount]) {
    auto table = [&](const char* name) {
        LRecordTable records;
        records.OpenFolder(dataFolder, name);
        return records;
    };
    auto any = [&](const char* name) { return !IsTableEmpty(table(name)); };
    // A browser editor's unsaved copy is no draft of the business.
    auto anyDraft = [&](const char* name) { return DraftTableHasSavedDraft(table(name)); };
    out[0] = {1301, !IsInvoiceTableEmpty(table("Invoices")) || anyDraft("InvoicesDrafts")};
    out[1] = {1303, !IsOrderTableEmpty(table("Orders")) || anyDraft("OrdersDrafts")};
    out[2] = {1302, !IsQuoteTableEmpty(table("Quotes")) || anyDraft("QuotesDrafts")};
    out[3] = {1307, any("InvoicesRecurring")};
    out[4] = {1308, any("OrdersRecurring")};
    out[5] = {1305, !IsPaymentsTableEmpty(table("Payments"))};
}

// All six table pointers must be set; otherwise it returns false and leaves out untouched.
// Customers are looked up through the data folder instead.
bool HomeReadDiagramFacts(const LProfile& profile, HomeDiagramFacts& out) {
    if (!profile.recordedInvoices || !profile.draftInvoices || !profile.recordedQuotes || !profile.draftQuotes ||
        !profile.creditNotes || !profile.draftCreditNotes)
        return false;
    out.anyInvoice = !IsInvoiceTableEmpty(*profile.recordedInvoices) || DraftTableHasSavedDraft(*profile.draftInvoices);
    out.anyQuote = !IsQuoteTableEmpty(*profile.recordedQuotes) || DraftTableHasSavedDraft(*profile.draftQuotes);
    out.anyCreditNote =
        !IsCreditNoteTableEmpty(*profile.creditNotes) || DraftTableHasSavedDraft(*profile.draftCreditNotes);
    out.anyCustomer = !IsBusinessTableEmpty(profile.dataFolder, "Customers");
    return true;
}

// A block is greyed when there is nothing for it to open or work on. Payments and both sales
// reports hang on invoices, where a saved draft is enough. Blocks that create something fall to
// the default and stay live: with no records at all, 1001, 1002, 1004, 1006 and 1009 remain.
bool HomeBlockGreyed(int command, const HomeDiagramFacts& facts) {
    switch (command) {
    case 1302:
        return !facts.anyQuote;
    case 1304:
    case 1311:
        return !facts.anyCustomer;
    case 1301:
    case 1003:
    case 1212:
    case 1201:
        return !facts.anyInvoice;
    case 1309:
        return !facts.anyCreditNote;
    default:
        return false;
    }
}

HomeToDoStates HomeComputeToDoStates(LProfile& profile, time_t now) {
    HomeToDoStates states;
    // Callers below pass the reason to hide an item, and the stored flag is the opposite, visible.
    // Eleven items are put, so the array must hold at least that many.
    auto put = [&](int command, bool hidden) { states.items[states.count++] = {command, !hidden}; };
    bool optionsViewed = PreferenceSet("Settings", "Viewed");
    bool statementsDue = AreAutomaticStatementsDue(profile, now);
    bool invoiceDue = RecurringInvoiceDue(profile);
    bool orderDue = !IsBusinessTableEmpty(profile.dataFolder, "OrdersRecurring") && AnyRecurringOrderDue(profile);
    bool invoiceExists = !IsBusinessTableEmpty(profile.dataFolder, "Invoices");
    // May store the current time as the last backup, which keeps the backup reminder hidden on a
    // first run.
    bool backupRecent = BackupRecent(now);
    bool logoSet = LogoSet(profile.dataFolder);
    bool tutorialWatched = PreferenceSet("Settings", "WebTutorial");
    put(1015, optionsViewed);
    put(1406, !statementsDue);
    put(1403, !statementsDue);
    put(1404, !invoiceDue);
    put(1401, !invoiceDue);
    put(1405, !orderDue);
    put(1402, !orderDue);
    put(1013, invoiceExists);
    put(1407, backupRecent);
    put(1410, logoSet);
    put(1412, tutorialWatched);
    // Names the condition of every link in topic 0, so the topic disappears only when all eight
    // are hidden. A link added to that topic has to be added here too, or it could be visible
    // inside a hidden topic.
    states.topicVisible = !(optionsViewed && !statementsDue && !invoiceDue && !orderDue && invoiceExists &&
                            backupRecent && logoSet && tutorialWatched);
    return states;
}

// The checks run in a fixed order and each offer overwrites the one before, so the last that
// applies is the one shown: a missing logo outranks the rest. When none applies, out stays as it
// was and the result is false.
bool HomeChooseStartupNotice(LProfile& profile, HomeNotice& out) {
    bool any = false;
    auto offer = [&](const char* message, const char* caption1, int command1, const char* caption2, int command2) {
        out = {message, caption1, command1, caption2, command2};
        any = true;
    };
    if (!PreferenceSet("InfoBar", "Shown10Items") && CountBusinessRecords(profile.dataFolder, "Items", 10) >= 10) {
        offer("Orvantaの情報を使って在庫管理を行うには…", "Pellvane在庫管理ソフトをお使いください", 1104, "不要です", -1);
        LSettingsSetUserString("InfoBar", "Shown10Items", "1");
    }
    if (SwitchVariableIsOn("Jlnl") && !PreferenceSet("InfoBar", "ShownRecurringInvoices") &&
        RecurringInvoiceDue(profile)) {
        offer("定期請求書を発行", "実行", 1401, "閉じる", -1);
        LSettingsSetUserString("InfoBar", "ShownRecurringInvoices", "1");
    }
    if (!PreferenceSet("InfoBar", "ShownCreateBackup") && CountBusinessRecords(profile.dataFolder, "Invoices", 30) >= 30) {
        offer("データのバックアップ", "バックアップ", 1407, "閉じる", -1);
        LSettingsSetUserString("InfoBar", "ShownCreateBackup", "1");
    }
    // No setting is written here, so this offer returns at each call until a logo is set.
    if (!LogoSet(profile.dataFolder)) offer("請求書に会社ロゴを挿入しますか？ ", "ロゴ画像を設定", 1410, "ロゴ無し", 1411);
    return any;
}

// Offers on every seventh run, with CorbelleTryCount holding the turn that is due next. On run 7
// the count is 0, which lets it through, and 7 / 7 + 1 = 2 is stored; a second call in that run
// compares 1 with 2 and stops, and run 14 matches with 14 / 7 = 2. The callback is called without
// a null check, and only when a turn is due.
bool HomeChooseAccountingOffer(bool (*siblingInstalled)(), HomeNotice& out) {
    long long runs = LUserSettingsGetInt64("Settings", "Runs", 0);
    if (runs <= 0 || runs % 7 != 0) return false;
    long long tries = LUserSettingsGetInt64("InfoBar", "CorbelleTryCount", 0);
    if (tries != 0 && runs / 7 != tries) return false;
    bool offered = false;
    if (!siblingInstalled()) {
        out = {"お手頃価格の会計ソフトをお探しの場合は…", "Corbelle会計ソフトをお使いください", 1101, "不要です", -1};
        offered = true;
    }
    char text[32];
    // Stored also when the sibling is installed and nothing is offered, so the turn counts as
    // used.
    snprintf(text, sizeof text, "%lld", runs / 7 + 1);
    LSettingsSetUserString("InfoBar", "CorbelleTryCount", text);
    return offered;
}
