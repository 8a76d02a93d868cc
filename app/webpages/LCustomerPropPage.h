#pragma once
// "customerprop": shows, adds and edits one customer on three tabs (customer, other,
// information). Every check runs before anything is stored; a rename also renames the
// customer in its documents and payments; a save over someone else's change stores
// nothing. Connection thread only.
#include "app/webpages/LWebRecordEditorPage.h"

enum : int {
    kCustomerNameId = 2001,
    kCustomerContactId = 2002,
    kCustomerContactFirstId = 2003,
    kCustomerAddressId = 2004,
    kCustomerPhoneId = 2005,
    kCustomerPhone2Id = 2006,
    kCustomerFaxId = 2007,
    kCustomerEmailId = 2008,
    kCustomerInfoId = 2013,
    kCustomerActiveId = 2014,
    kCustomerVrnId = 2015,
    kCustomerShipAddressId = 4000,
    kCustomerMethodId = 4001,
    kCustomerTaxId = 4002,
    kCustomerTermsId = 4003,
    kCustomerTermsDaysId = 4004,
    kCustomerSalesPersonId = 4005,
    kCustomerNotesId = 4006,
    kCustomerGroupId = 4007,
    kCustomerOpeningId = 5001,
    kCustomerBalanceId = 5002,
    kCustomerOldestDueId = 5004,
    kCustomerLastInvoiceId = 5005,
    kCustomerMainTabId = 1000,
    kCustomerOtherTabId = 1001,
    kCustomerInfoTabId = 1002,
};

class LCustomerPropPage : public LWebRecordEditorPage {
public:
    explicit LCustomerPropPage(LWebRequest& request);
    void WriteHead() override;
    void Load() override;
    void Build() override;
    bool Submit() override;
    void WriteControlScripts() override;
    void AddPhoneField(int id, const char* label, int size);

    int privileges = 0;
    bool phone = false;
};
