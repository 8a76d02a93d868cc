#pragma once
// The sheet's first page "取引先": name, contact, billing address, numbers, e-mail, the
// line printed on invoices and the active flag. Its OK checks everything before it
// writes, renames the customer in every document first and the record after, and
// stores nothing over another editor's change. Main thread.
#include "framework/gui/LPropertyPage.h"

struct LCustomerSheetState;
struct LDialogGenData;

enum : int {
    kCustomerNameLabelId = 9603,
    kCustomerNameId = 9602,
    kCustomerContactId = 9604,
    kCustomerContactFirstId = 9606,
    kCustomerAddressLabelId = 9610,
    kCustomerUseForShippingId = 9611,
    kCustomerAddressId = 9612,
    kCustomerVrnId = 9613,
    kCustomerVrnLabelId = 9614,
    kCustomerPhoneId = 9616,
    kCustomerPhone2Id = 9618,
    kCustomerFaxId = 9620,
    kCustomerEmailId = 9622,
    kCustomerSendId = 9624,
    kCustomerInfoLabelId = 9627,
    kCustomerInfoIconId = 9628,
    kCustomerAdditionalInfoId = 9629,
    kCustomerActiveId = 9630,
};

class LCustomerPage : public LPropertyPage {
public:
    explicit LCustomerPage(LCustomerSheetState& state) : m_state(state) {}
    static void Describe(LDialogGenData& description);

    void OnInit() override;
    bool OnOK() override;
    void OnCommand(int id, int extraDetail) override;
    void OnHelp() override;
    void OnPageDeactivate() override;

private:
    bool Refuse(int id, const char* text);
    void SendEmail();
    bool WriteCustomer(const char* name);

    LCustomerSheetState& m_state;
    // The customer as loaded (what others move under its lock left out).
    char m_loadedDigest[33] = {};
    bool m_loaded = false;
};
