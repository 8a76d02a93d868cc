/*
 * Holds constant tables that map key combinations to command numbers, and publishes each array
 * with its row count as an LShortcutTable. Command numbers have meaning only within one table:
 * 1001 is Cmd+P in printPreviewDialog but Cmd+N in mainWindow. FindKeyForCommand searches the
 * other way, from command to key, and takes the first match, so row order matters where a command
 * has two keys.
 */
#include "framework/core/LShortcutTables.h"

namespace {
// Keys from the keyboard carry letters upper-cased; the tables hold them so too.
constexpr uint32_t Letter(char c) { return static_cast<uint32_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
// Modifiers and key share one value. Cmd('p') and Cmd('P') are equal, and Cmd(',') keeps the comma
// as it is.
constexpr uint32_t Cmd(char c) { return kKeyCommand | Letter(c); }
constexpr uint32_t ShiftCmd(char c) { return kKeyShift | kKeyCommand | Letter(c); }
// Takes a finished key code and does not fold case, so a letter has to go through Letter first.
constexpr uint32_t Shift(uint32_t key) { return kKeyShift | key; }
constexpr uint32_t Opt(uint32_t key) { return kKeyOption | key; }
// For named keys such as kKeyDelete; Cmd would convert the code to char.
constexpr uint32_t CmdKey(uint32_t key) { return kKeyCommand | key; }

#define ENTRY(code, command) {LKey((code), 0), (command)}
// The count follows the array, so a new row needs no other change. Pass the array itself: on a
// pointer, sizeof would give the pointer's size.
#define TABLE(name, array) const LShortcutTable name = {array, sizeof array / sizeof array[0]}

constexpr LKeyToCommandMap printPreviewDialog[] = {ENTRY(Cmd('p'), 1001), ENTRY(Cmd('e'), 1004)};
// 1306 has two keys, Cmd+T and Shift+F7; Cmd+T stands first and is the one FindKeyForCommand
// returns.
constexpr LKeyToCommandMap mainWindow[] = {
    ENTRY(Cmd('n'), 1001), ENTRY(Cmd(','), 1015), ENTRY(Cmd('i'), 1301), ENTRY(Cmd('p'), 1305),
    ENTRY(Cmd('t'), 1306), ENTRY(Cmd('y'), 1003), ENTRY(Cmd('r'), 1307), ENTRY(Cmd('d'), 1005),
    ENTRY(Cmd('w'), kCommandClose), ENTRY(Cmd('u'), 1302), ENTRY(kKeyF5, 1401), ENTRY(kKeyF6, 1403),
    ENTRY(kKeyF7, 1011), ENTRY(Shift(kKeyF7), 1306), ENTRY(Shift(kKeyF8), 1304)};
// Shift makes a separate command: Cmd+P sends 1011 and Shift+Cmd+P 1014, Cmd+S 1051 and
// Shift+Cmd+S 1050.
constexpr LKeyToCommandMap invoiceList[] = {
    ENTRY(Cmd('e'), 1012), ENTRY(Cmd('n'), 1001), ENTRY(ShiftCmd('p'), 1014), ENTRY(Cmd('p'), 1011),
    ENTRY(Cmd('y'), 1041), ENTRY(Cmd('c'), 1043), ENTRY(Opt(kKeyReturn), 1003), ENTRY(CmdKey(kKeyDelete), 1002),
    ENTRY(kKeyReturn, 1005), ENTRY(Cmd('s'), 1051), ENTRY(ShiftCmd('s'), 1050), ENTRY(Cmd('f'), 1006),
    ENTRY(Cmd('g'), 1007), ENTRY(Cmd('l'), 1042)};
// Repeats three rows of invoiceList with the same numbers; a change in one array does not reach
// the other.
constexpr LKeyToCommandMap invoiceListControl[] = {ENTRY(kKeyReturn, 1005), ENTRY(Cmd('f'), 1006),
                                                   ENTRY(Cmd('g'), 1007)};
// Cmd+F and Cmd+G send 2005 and 2006 here, not the 1006 and 1007 of invoiceList.
constexpr LKeyToCommandMap itemList[] = {ENTRY(Cmd('n'), 1001),      ENTRY(CmdKey(kKeyDelete), 1002),
                                         ENTRY(Opt(kKeyReturn), 1003), ENTRY(kKeyReturn, 1005),
                                         ENTRY(Cmd('f'), 2005),      ENTRY(Cmd('g'), 2006)};
// Return sends 1999, because 1005 belongs to Shift+Cmd+P here. A Return row copied from
// invoiceList would send that command instead.
constexpr LKeyToCommandMap recurringInvoiceList[] = {
    ENTRY(Cmd('n'), 1001),       ENTRY(Cmd('r'), 1011),  ENTRY(ShiftCmd('p'), 1005),
    ENTRY(CmdKey(kKeyDelete), 1002), ENTRY(Opt(kKeyReturn), 1004), ENTRY(kKeyReturn, 1999),
    ENTRY(Cmd('f'), 1006),       ENTRY(Cmd('g'), 1007),  ENTRY(Cmd('l'), 1012)};
// 1002 is on the forward delete key without a modifier, where recurringInvoiceList has Cmd+Delete.
constexpr LKeyToCommandMap recurringInvoiceGeneration[] = {ENTRY(Cmd('r'), 1011), ENTRY(ShiftCmd('p'), 1005),
                                                           ENTRY(Opt(kKeyReturn), 1004),
                                                           ENTRY(kKeyForwardDelete, 1002)};
// Cmd+E sends 1003 here but 1004 in preview and printPreviewDialog.
constexpr LKeyToCommandMap reportView[] = {ENTRY(Cmd('p'), 1001), ENTRY(Cmd('s'), 1006), ENTRY(Cmd('e'), 1003)};
// 1002 and 1003 are the other way round from customerGroupList: here Option+Return sends 1002 and
// a delete key 1003. Rows copied between the two would swap these commands.
constexpr LKeyToCommandMap salesPersonList[] = {ENTRY(Cmd('n'), 1001),        ENTRY(Opt(kKeyReturn), 1002),
                                                ENTRY(kKeyForwardDelete, 1003), ENTRY(kKeyReturn, 1005),
                                                ENTRY(Cmd('f'), 1006),        ENTRY(Cmd('g'), 1007)};
constexpr LKeyToCommandMap creditNoteList[] = {
    ENTRY(Cmd('e'), 1012),       ENTRY(Cmd('n'), 1001),      ENTRY(Cmd('p'), 1011), ENTRY(Opt(kKeyReturn), 1003),
    ENTRY(CmdKey(kKeyDelete), 1002), ENTRY(kKeyReturn, 1005), ENTRY(Cmd('f'), 1006), ENTRY(Cmd('g'), 1007)};
constexpr LKeyToCommandMap creditNoteListControl[] = {ENTRY(kKeyReturn, 1005), ENTRY(Cmd('f'), 1006),
                                                      ENTRY(Cmd('g'), 1007)};
// Cmd+D and Cmd+Delete both send 1002; FindKeyForCommand gives Cmd+D, the earlier row.
constexpr LKeyToCommandMap customerGroupList[] = {
    ENTRY(Cmd('n'), 1001),       ENTRY(Opt(kKeyReturn), 1003), ENTRY(Cmd('d'), 1002),
    ENTRY(CmdKey(kKeyDelete), 1002), ENTRY(kKeyReturn, 1005),  ENTRY(Cmd('f'), 1006),
    ENTRY(Cmd('g'), 1007)};
// 1012 is on Cmd+Y here, while invoiceList has it on Cmd+E; Cmd+E sends 3001.
constexpr LKeyToCommandMap customerList[] = {
    ENTRY(Cmd('e'), 3001), ENTRY(Cmd('i'), 1011), ENTRY(Cmd('n'), 1001), ENTRY(Cmd('y'), 1012),
    ENTRY(Cmd('s'), 1013), ENTRY(Cmd('q'), 1025), ENTRY(Cmd('o'), 1026), ENTRY(Cmd('f'), 4050),
    ENTRY(Cmd('g'), 4051), ENTRY(CmdKey(kKeyDelete), 1002), ENTRY(Opt(kKeyReturn), 1003), ENTRY(kKeyReturn, 1005)};
constexpr LKeyToCommandMap customerListControl[] = {ENTRY(Cmd('n'), 1001), ENTRY(Cmd('f'), 4050),
                                                    ENTRY(Cmd('g'), 4051), ENTRY(CmdKey(kKeyDelete), 1002),
                                                    ENTRY(Opt(kKeyReturn), 1003), ENTRY(kKeyReturn, 1005)};
// Cmd+F sends 1007, the number that Cmd+G has in invoiceList, so these two rows cannot be shared
// between the lists.
constexpr LKeyToCommandMap orderList[] = {
    ENTRY(Cmd('e'), 1012),        ENTRY(Cmd('n'), 1001),           ENTRY(ShiftCmd('p'), 1014),
    ENTRY(Cmd('p'), 1011),        ENTRY(Opt(kKeyReturn), 1003),    ENTRY(CmdKey(kKeyDelete), 1002),
    ENTRY(kKeyReturn, 1005),      ENTRY(Cmd('f'), 1007),           ENTRY(Cmd('g'), 1008)};
constexpr LKeyToCommandMap orderListControl[] = {ENTRY(kKeyReturn, 1005), ENTRY(Cmd('f'), 1007),
                                                 ENTRY(Cmd('g'), 1008)};
// Return sends 1999, as in the two recurring lists; this table has no row for 1005.
constexpr LKeyToCommandMap paymentList[] = {
    ENTRY(Cmd('n'), 1001),   ENTRY(CmdKey(kKeyDelete), 1002), ENTRY(ShiftCmd('p'), 1014),
    ENTRY(Cmd('p'), 1011),   ENTRY(Cmd('e'), 1012),           ENTRY(Opt(kKeyReturn), 1003),
    ENTRY(kKeyReturn, 1999), ENTRY(Cmd('f'), 1016),           ENTRY(Cmd('g'), 1017)};
// Cmd+F and Cmd+G are 1008 and 1009, one above those of orderList; quoteListControl uses the same
// pair.
constexpr LKeyToCommandMap quoteList[] = {
    ENTRY(Cmd('e'), 1012),   ENTRY(Cmd('n'), 1001),        ENTRY(ShiftCmd('p'), 1014),
    ENTRY(Cmd('p'), 1011),   ENTRY(Opt(kKeyReturn), 1003), ENTRY(CmdKey(kKeyDelete), 1002),
    ENTRY(kKeyReturn, 1005), ENTRY(Cmd('f'), 1008),        ENTRY(Cmd('g'), 1009)};
constexpr LKeyToCommandMap quoteListControl[] = {ENTRY(kKeyReturn, 1005), ENTRY(Cmd('f'), 1008),
                                                 ENTRY(Cmd('g'), 1009)};
// Matches recurringInvoiceList except that it has no Cmd+L row.
constexpr LKeyToCommandMap recurringOrderList[] = {
    ENTRY(Cmd('n'), 1001),       ENTRY(Cmd('r'), 1011),        ENTRY(ShiftCmd('p'), 1005),
    ENTRY(CmdKey(kKeyDelete), 1002), ENTRY(Opt(kKeyReturn), 1004), ENTRY(kKeyReturn, 1999),
    ENTRY(Cmd('f'), 1006),       ENTRY(Cmd('g'), 1007)};
constexpr LKeyToCommandMap preview[] = {ENTRY(Cmd('p'), 1001), ENTRY(Cmd('e'), 1004)};
// The page keys work without a modifier: Page Up sends 1003 and Page Down 1002.
constexpr LKeyToCommandMap printPreviewWindow[] = {ENTRY(Cmd('p'), 1001), ENTRY(kKeyPageUp, 1003),
                                                   ENTRY(kKeyPageDown, 1002)};
}  // namespace

// Each table points at its array above, which lives as long as the program. Here the count comes
// out as 2.
TABLE(kShortcutsPrintPreviewDialog, printPreviewDialog);
TABLE(kShortcutsMainWindow, mainWindow);
TABLE(kShortcutsInvoiceList, invoiceList);
TABLE(kShortcutsInvoiceListControl, invoiceListControl);
TABLE(kShortcutsItemList, itemList);
TABLE(kShortcutsRecurringInvoiceList, recurringInvoiceList);
TABLE(kShortcutsRecurringInvoiceGeneration, recurringInvoiceGeneration);
TABLE(kShortcutsReportView, reportView);
TABLE(kShortcutsSalesPersonList, salesPersonList);
TABLE(kShortcutsCreditNoteList, creditNoteList);
TABLE(kShortcutsCreditNoteListControl, creditNoteListControl);
TABLE(kShortcutsCustomerGroupList, customerGroupList);
TABLE(kShortcutsCustomerList, customerList);
TABLE(kShortcutsCustomerListControl, customerListControl);
TABLE(kShortcutsOrderList, orderList);
TABLE(kShortcutsOrderListControl, orderListControl);
TABLE(kShortcutsPaymentList, paymentList);
TABLE(kShortcutsQuoteList, quoteList);
TABLE(kShortcutsQuoteListControl, quoteListControl);
TABLE(kShortcutsRecurringOrderList, recurringOrderList);
TABLE(kShortcutsPreview, preview);
TABLE(kShortcutsPrintPreviewWindow, printPreviewWindow);

// Linear search in row order: 1306 in mainWindow stops at the Cmd+T row and never reaches
// Shift+F7. count must not exceed the rows of table.
LKey FindKeyForCommand(int command, const LKeyToCommandMap* table, size_t count) {
    for (size_t i = 0; i < count; i++)
        if (table[i].command == command) return table[i].key;
    // A command without a shortcut, or a count of 0, gives a default-built LKey, so callers have
    // to expect one.
    return LKey();
}
