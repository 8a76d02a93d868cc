#pragma once
// The keyboard shortcut tables of the program's windows. Constant data, so every owner
// sees the same entries in the same order from the moment the program is loaded; a
// window passes its table with its count when it builds menus, tool-bar tips and keys.
#include <cstddef>

#include "framework/core/LKey.h"

struct LShortcutTable {
    const LKeyToCommandMap* entries;
    size_t count;
};

extern const LShortcutTable kShortcutsPrintPreviewDialog;
extern const LShortcutTable kShortcutsMainWindow;
extern const LShortcutTable kShortcutsInvoiceList;
extern const LShortcutTable kShortcutsInvoiceListControl;
extern const LShortcutTable kShortcutsItemList;
extern const LShortcutTable kShortcutsRecurringInvoiceList;
extern const LShortcutTable kShortcutsRecurringInvoiceGeneration;
extern const LShortcutTable kShortcutsReportView;
extern const LShortcutTable kShortcutsSalesPersonList;
extern const LShortcutTable kShortcutsCreditNoteList;
extern const LShortcutTable kShortcutsCreditNoteListControl;
extern const LShortcutTable kShortcutsCustomerGroupList;
extern const LShortcutTable kShortcutsCustomerList;
extern const LShortcutTable kShortcutsCustomerListControl;
extern const LShortcutTable kShortcutsOrderList;
extern const LShortcutTable kShortcutsOrderListControl;
extern const LShortcutTable kShortcutsPaymentList;
extern const LShortcutTable kShortcutsQuoteList;
extern const LShortcutTable kShortcutsQuoteListControl;
extern const LShortcutTable kShortcutsRecurringOrderList;
// The framework's own: the preview and the print-preview window.
extern const LShortcutTable kShortcutsPreview;
extern const LShortcutTable kShortcutsPrintPreviewWindow;
