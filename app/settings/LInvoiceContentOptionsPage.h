#pragma once
// The invoice content page ("請求書"): what invoices, quotes and orders print besides
// their items, the invoice numbering, the seal boxes with their stamp pictures, the
// custom field names (one row each, above or below the notes) and the notes and footer
// of every invoice. Main thread.
#include "app/settings/LOptionsPage.h"
#include "framework/gui/LListViewExtColumnHandler.h"

enum : int {
    kContentNumberId = 10019,
    kContentPrefixId = 10016,
    kContentStampsId = 10022,
    kContentLeftStampId = 10025,
    kContentLeftFileId = 10026,
    kContentLeftBrowseId = 10027,
    kContentMiddleStampId = 10029,
    kContentRightStampId = 10033,
    kContentTabsId = 10037,
    kContentFieldsId = 10042,
    kContentAddFieldId = 10044,
    kContentDeleteFieldId = 10045,
    kContentNotesId = 10046,
    kContentFooterId = 10053,
    kContentPreviewId = 10060,
    kContentTabSelected = 1003,
    kContentFieldSelected = 2013,
    kContentNameRefused = 2014,
    kCustomFieldNameBytes = 10,
};

void LayoutInvoiceContentPage(LWindow* window, int x, int y, int withButtons);

// Test seam: the tests answer the stamp's open panel.
// The stamp browse buttons' open panel (path260 gets the file); tests answer it.
using StampFileChooser = bool (*)(LWindow* page, char* path260);
void InvoiceContentSetStampChooser(StampFileChooser chooser);
void InvoiceContentSetStampChooserIfNone(StampFileChooser chooser);

class LInvoiceContentOptionsPage;

// The custom field list's cells: a name typed in place (at most ten bytes; emptied, the
// row goes) and its place chosen from "上" and "下".
class LCustomFieldColumnHandler : public LListViewExtColumnHandler {
public:
    LCustomFieldColumnHandler(LInvoiceContentOptionsPage* page, int listId) : m_page(page), m_listId(listId) {}
    void OnFillList(int listId, int column, int row) override;
    void OnItemChosen(int listId, int row, int column, int index, const char* title) override;
    void OnBeginEdit(int listId, int column, int row) override;
    void OnEndEdit(int listId, int row, int column, const char* text, LWindow* window) override;

private:
    LInvoiceContentOptionsPage* m_page;
    int m_listId;
    char m_before[260] = {};
};

class LInvoiceContentOptionsPage : public LOptionsPage {
public:
    explicit LInvoiceContentOptionsPage(LProfile* business) : LOptionsPage(business) {}

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnPageHidden(int newPageIndex) override;
    void OnDestroy() override;
    virtual void OnListSelectionChanged();
    // A name past ten bytes: the row gets back what it had, and the tip says why.
    void RefuseName(int row, const char* before);

private:
    void ShowTab();
    void EnableStamps();
    void StampsSwitched();
    void BrowseStamp(int slot);
    void AddField();
    void DeleteFields();

    LCustomFieldColumnHandler m_fields{this, kContentFieldsId};
    void RestoreRefusedName();

    bool m_defaultStamps = false;
    int m_refusedRow = -1;
    char m_refusedName[260] = {};
    char m_shownPrefix[260] = {};
};
