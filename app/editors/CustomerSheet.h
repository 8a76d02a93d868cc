#pragma once
// The customer sheet "取引先": the customer page, the other-details page and, for an
// existing customer, the information page, sharing one state. Main thread.
#include "framework/core/LStringLongTemplate.h"
#include "framework/gui/LProgressTask.h"
#include "framework/gui/LWindow.h"

class LProfile;

// What the pages of one sheet share: the sheet's owner makes it before the pages and
// reads the saved name back after the sheet closed.
struct LCustomerSheetState {
    LProfile* business = nullptr;
    // "" for a new customer; after OK the name the record was saved under.
    char customerName[260] = {};
    // The title of the delivery method chosen on the other-details page.
    char deliveryMethodText[260] = {};
    LStringLongTemplate<char> shippingAddress;
    bool useBillingForShipping = true;
};

// Builds and runs the sheet over the window of parent; true for OK with name (260 bytes,
// in/out) holding the saved name.
bool ShowCustomerDialog(LViewHandle parent, LProfile& business, char* name);

// Page sizes in layout units.
constexpr int kCustomerPageWidth = 652;
constexpr int kCustomerPageHeight = 441;
constexpr int kCustomerOtherPageHeight = 364;
constexpr int kCustomerInfoPageHeight = 394;

// The rename of a customer in every document and payment, as a progress task.
class LCustomerRenameTask : public LProgressTask {
public:
    static constexpr const char* kTitle = "取引先情報を変換中";
    LCustomerRenameTask(LProfile& business, const char* oldName, const char* newName);
    int Run() override;
    // Every table was gone through.
    bool Completed() const { return m_completed; }

private:
    LProfile& m_business;
    char m_oldName[260] = {};
    char m_newName[260] = {};
    bool m_completed = false;
};
