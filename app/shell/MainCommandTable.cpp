/*
 * Holds the main window's menu, toolbar and command rows, and runs a command by looking its id up
 * in those rows. An id without a row goes to the window's default handler. Three actions are
 * settled at once; the others must first be available, then run, then have their settings stored,
 * and last come the refreshes their row names. The enabling of menu items and buttons uses the
 * same lookup and availability question, so what is greyed agrees with what dispatch refuses.
 */
#include "app/shell/MainCommandTable.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "app/records/CorbelleExport.h"
#include "framework/core/LDate.h"
#include "framework/core/LSettings.h"
#include "framework/core/LShortcutTables.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

// clang-format off
const LMenuTemplateEntry kMainMenuTable[kMainMenuEntryCount] = {
    {-1, "ファイル(&F)", 0},
    {1001, "新規請求書(&N)...", 0}, {1301, "請求書一覧を開く(&L)", 0}, {1003, "入金処理(&Y)...", 0},
    {1009, "返品/返金", 0}, {0, nullptr, 0},
    {1004, "新規見積書(&Q)...", 0}, {1302, "見積書一覧を表示(&U)", 0}, {1005, "新規注文書(&D)...", 0},
    {1303, "注文書一覧を開く(&S)", 0}, {1006, "新規貸方票(&C)...", 0}, {1309, "貸方票一覧を開く(&R)", 0},
    {0, nullptr, 0},
    {1012, "新規取引先を追加(&A)...", 0}, {1304, "取引先一覧を表示", 0}, {1011, "新規品目を追加...", 0},
    {1306, "品目一覧を開く", 0}, {1002, "新規クイック入力", 0},
    {-1, "他のプログラムを起動", 0},
    {1101, "Corbelle会計ソフト", 0}, {1104, "Pellvane在庫管理ソフト", 0}, {1103, "顧客管理ソフト", 0},
    {-1, nullptr, 0},
    {0, nullptr, 0},
    {1007, "複数の会社(&B)...", 0}, {1008, "複数の通貨…", 0},
    {-1, nullptr, 0},

    {-1, "報告書(&R)", 0},
    {1201, "未回収売掛金(&U)", 0}, {1202, "請求書(&I)", 0}, {1203, "見積書(&Q)", 0}, {1204, "注文書(&O)", 0},
    {1205, "入金(&P)", 0}, {1206, "営業担当者(&S)", 0}, {1207, "品目別売上(&T)", 0}, {1211, "取引先別品目", 0},
    {1208, "在庫(&V)", 0}, {1209, "取引先", 0}, {1212, "取引先売上", 0}, {1213, "売掛金年齢表", 0},
    {1214, "消費税報告書", 0},
    {-1, nullptr, 0},

    {-1, "表示", 0},
    {1301, "請求書(&I)", 0}, {1302, "見積書(&Q)", 0}, {1303, "注文書(&O)", 0}, {1304, "取引先(&C)", 0},
    {1305, "入金(&P)", 0}, {1313, "返金", 0}, {1306, "品目(&T)", 0}, {1307, "定期請求(&R)", 0},
    {1308, "定期注文書(&G)", 0}, {1309, "貸方票(&N)", 0}, {1310, "営業担当者 (&S)", 0},
    {-1, nullptr, 0},

    {-1, "ツール", 0},
    {1401, "定期請求を実行(&R)", 0}, {1402, "定期注文書を発行(&O)", 0}, {1403, "明細書を自動発行(&S)", 0},
    {0, nullptr, 0},
    {-1, "CSVからインポート", 0},
    {1501, "品目をインポート", 0}, {1502, "取引先をインポート", 0}, {1503, "請求書をインポート", 0},
    {1504, "見積書をインポート", 0}, {1505, "注文書をインポート", 0},
    {-1, nullptr, 0},
    {0, nullptr, 0},
    {1407, "データのバックアップ(&B)...", 0}, {1408, "データを復元(&E)...", 0},
    {0, nullptr, 0},
    {1413, "Webアクセス(&W)", 0}, {1015, "環境設定...", 0},
    {-1, nullptr, 0},
};

// Buttons 1001, 1004, 1003 and 1015 share their ids with menu entries, so one enabled state serves
// both places.
const LToolBarItem kMainToolBarItems[kMainToolBarItemCount] = {
    {kToolBarItemPlain, 1001, 365, "請求書", "請求書", "新規請求書を作成"},
    {kToolBarItemPlain, 1004, 363, "見積書", "見積書", "新規見積書を作成"},
    {kToolBarItemPlain, 1003, 366, "入金", "入金", "入金処理"},
    {kToolBarItemWholeDropDown, 103, 367, "報告書", "報告書", "報告書を表示"},
    {kToolBarItemWholeDropDown, 3000, 368, "画面表示", "画面表示", "請求書/取引先/品目/入金額の一覧を表示"},
    {kToolBarItemSeparator, 0, 0, nullptr, nullptr, nullptr},
    {kToolBarItemPlain, 1015, 301, "環境設定", "環境設定", "環境設定と設定項目を調整"},
};
// clang-format on

const MainHelpLink kMainHelpLinks[1] = {{"チュートリアル動画", "+orvanta/jp/tutorial"}};

namespace {

// One row covers the ids from first to last, both included; the target gets the id itself to tell
// the commands of a range apart. The after field combines kRefresh bits, and 0 means no refresh
// call.
struct CommandRow {
    int first;
    int last;
    MainAction action;
    unsigned after;
};

// The bits add up to 15 here, everything except the explorer states; the two sets below come to 18
// and 7.
constexpr unsigned kAfterNewInvoice = kRefreshCompanyTitle | kRefreshListStates | kRefreshTodoStates |
                                      kRefreshStartupNotices;
constexpr unsigned kAfterDocumentWindow = kRefreshListStates | kRefreshExplorerStates;
constexpr unsigned kAfterBusinessChange = kRefreshTodoStates | kRefreshCompanyTitle | kRefreshListStates;

// The one table of the main window's commands.
const CommandRow kCommandRows[] = {
    {103, 103, MainAction::ReportMenu, 0},
    {1001, 1001, MainAction::NewInvoice, kAfterNewInvoice},
    {1013, 1013, MainAction::NewInvoice, kAfterNewInvoice},
    {1603, 1603, MainAction::NewInvoice, kAfterNewInvoice},
    {1002, 1002, MainAction::QuickEntry, kRefreshListStates | kRefreshTodoStates | kRefreshStartupNotices},
    {1003, 1003, MainAction::NewPayment, kRefreshListStates},
    {1604, 1604, MainAction::NewPayment, kRefreshListStates},
    {1004, 1004, MainAction::NewQuote, kAfterDocumentWindow},
    {1005, 1005, MainAction::NewOrder, kAfterDocumentWindow},
    {1006, 1006, MainAction::NewCreditNote, kAfterDocumentWindow},
    {1007, 1007, MainAction::MultipleBusinesses, kAfterBusinessChange},
    {1008, 1008, MainAction::MultipleCurrencies, kAfterBusinessChange},
    {1009, 1009, MainAction::ReturnsAndRefunds, 0},
    {1011, 1011, MainAction::NewItem, 0},
    {1012, 1012, MainAction::NewCustomer, 0},
    {1015, 1015, MainAction::Options, 0},
    {1101, 1101, MainAction::RunSibling, 0},
    {1103, 1104, MainAction::RunSibling, 0},
    {1201, 1209, MainAction::RunReport, 0},
    {1210, 1210, MainAction::ShowAllReports, 0},
    {1211, 1214, MainAction::RunReport, 0},
    {1301, 1310, MainAction::OpenList, 0},
    {1313, 1313, MainAction::OpenList, 0},
    {1311, 1311, MainAction::CustomerStatements, 0},
    {1401, 1401, MainAction::RecurringInvoices, 0},
    {1404, 1404, MainAction::RecurringInvoices, 0},
    {1402, 1402, MainAction::RecurringOrders, 0},
    {1405, 1405, MainAction::RecurringOrders, 0},
    {1403, 1403, MainAction::AutomaticStatements, 0},
    {1406, 1406, MainAction::AutomaticStatements, 0},
    {1407, 1407, MainAction::Backup, 0},
    {1408, 1408, MainAction::Restore, 0},
    {1410, 1410, MainAction::OptionsLogoPage, 0},
    // The to-do links of the logo and the tutorial go as soon as they are done.
    {1411, 1411, MainAction::NoLogo, kRefreshTodoStates},
    {1412, 1412, MainAction::Tutorial, kRefreshTodoStates},
    {1413, 1413, MainAction::WebAccess, 0},
    {1501, 1505, MainAction::CsvImport, 0},
    {1601, 1601, MainAction::ShowApplication, 0},
    {3000, 3000, MainAction::ListsMenu, 0},
    {5033, 5033, MainAction::SyncNow, 0},
    {5555, 5555, MainAction::WakeItemSync, 0},
    {9021, 9039, MainAction::HelpLink, 0},
    {kCommandClose, kCommandClose, MainAction::HideWindow, 0},
};

// The first matching row wins, so a new range must not overlap an earlier one. Command 1205 finds
// the row 1201 to 1209, while 1102 falls between two rows and gives null.
const CommandRow* FindRow(int command) {
    for (const CommandRow& row : kCommandRows)
        if (command >= row.first && command <= row.last) return &row;
    return nullptr;
}

// Quick entries keep their last two dates, newest second.
void RecordQuickEntryDate(time_t now) {
    char previous[260], today[260];
    // The old newest date has to be read before LastUsed2 is overwritten. With B stored there and
    // C as today, the pair becomes B, C; on the first quick entry LastUsed1 is stored empty.
    LUserSettingsGetString("QInvoice", "LastUsed2", "", previous);
    LDateToText(now, today);
    LSettingsSetUserString("QInvoice", "LastUsed1", previous);
    LSettingsSetUserString("QInvoice", "LastUsed2", today);
}

// Marks the choice in the business's own data folder, in the "Company" record of "Misc", which is
// created if it is not there yet.
void SetNoLogo(const char* dataFolder) {
    LRecordTable misc;
    misc.OpenFolder(dataFolder, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    company.SetString("LogoImage", "1");
    misc.WriteRecord(company);
}

}  // namespace

const LKeyToCommandMap* MainShortcutTable() { return kShortcutsMainWindow.entries; }

size_t MainShortcutCount() { return kShortcutsMainWindow.count; }

const char* MainSiblingProgramKey(int command) {
    switch (command) {
        case 1101: return kCorbelleProgramName;
        case 1103: return "Contactly";
        case 1104: return "Pellvane";
        default: return nullptr;
    }
}

// None doubles as the answer for an unknown id, which UpdateMainCommandStates turns into a
// disabled item.
MainAction MainCommandAction(int command) {
    const CommandRow* row = FindRow(command);
    return row ? row->action : MainAction::None;
}

bool DispatchMainCommand(MainCommandTarget& target, int command, int detail) {
    const CommandRow* row = FindRow(command);
    if (!row) {
        // Passing the command on counts as handled, so false is left to mean an unavailable
        // action.
        target.DefaultCommand(command, detail);
        return true;
    }
    // These three skip the availability question and return before any refresh. Their rows carry 0
    // for that reason, and a refresh bit added there would have no effect.
    switch (row->action) {
        case MainAction::HideWindow: target.HideMainWindow(); return true;
        case MainAction::WakeItemSync:
            // With no item sync running the command is dropped, yet still counts as handled.
            if (target.IsItemSyncRunning()) target.WakeItemSync();
            return true;
        case MainAction::HelpLink:
            // The row spans 9021 to 9039, so an id the help-link table does not take still reaches
            // the default handler.
            if (!target.HandleHelpLink(command)) target.DefaultCommand(command, detail);
            return true;
        default: break;
    }
    if (!target.IsCommandAvailable(row->action, command)) return false;
    char before[260];
    // The folder is copied because the action may change what ActiveDataFolder points to;
    // comparing the bare pointer's text afterwards could then miss a change of business.
    snprintf(before, sizeof before, "%s", target.ActiveDataFolder());
    switch (row->action) {
        // This action needs no window, so the record is written here and RunAction is not called.
        case MainAction::NoLogo: SetNoLogo(before); break;
        case MainAction::Tutorial:
            target.RunAction(row->action, command, detail);
            // Stored after the tutorial action returns but ahead of Refresh below, so the to-do
            // states are worked out with the mark already set.
            LSettingsSetUserString("Settings", "WebTutorial", "1");
            break;
        default: target.RunAction(row->action, command, detail); break;
    }
    if (row->action == MainAction::QuickEntry) RecordQuickEntryDate(target.Now());
    if (row->action == MainAction::MultipleBusinesses || row->action == MainAction::MultipleCurrencies) {
        const char* after = target.ActiveDataFolder();
        // The working folder is stored only if the action really switched it; leaving the window
        // with the same business active writes nothing.
        if (strcmp(before, after) != 0)
            LSettingsSetUserString("MultipleBusiness", "WorkingFolder", after);
    }
    if (row->after) target.Refresh(row->after);
    // The restart comes last, after the new folder is stored and the window refreshed, and it
    // happens even when the folder stayed the same.
    if (row->action == MainAction::MultipleBusinesses || row->action == MainAction::MultipleCurrencies)
        target.RestartInventorySync();
    return true;
}

void UpdateMainCommandStates(MainCommandTarget& target, void (*enable)(int command, bool on, void* context),
                             void* context) {
    // Ids recur, such as 1301 under both the file and the view menu and 1001 in the menu and the
    // toolbar; the set makes enable run once per id.
    std::set<int> seen;
    auto visit = [&](int command) {
        // Submenu starts and ends carry -1 and separators 0, so they are dropped before they can
        // enter the set.
        if (command <= 0 || !seen.insert(command).second) return;
        MainAction action = MainCommandAction(command);
        // The target is asked only about ids that have a row; the others are reported as off.
        enable(command, action != MainAction::None && target.IsCommandAvailable(action, command), context);
    };
    for (const LMenuTemplateEntry& entry : kMainMenuTable) visit(entry.command);
    // After the menu pass, only the drop-downs 103 and 3000 are still new.
    for (const LToolBarItem& item : kMainToolBarItems) visit(item.command);
}
