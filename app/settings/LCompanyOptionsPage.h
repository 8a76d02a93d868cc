#pragma once
// The company page ("ビジネス"): the name, registration number, address and contact
// that every document's company block shows, in "Misc"/"Company". Main thread.
#include "app/settings/LOptionsPage.h"

enum : int {
    kCompanyNameId = 10001,
    kCompanyNumberId = 10003,
    kCompanyAddressId = 10005,
    kCompanyContactId = 10007,
};
// The longest address or contact text stored, in bytes.
inline constexpr uint64_t kCompanyTextLimit = 1024;

void LayoutCompanyPage(LWindow* window, int x, int y, int withButtons);
// The grey prompt of an empty registration number for a country; "" when it has none.
const char* CompanyNumberPrompt(const char* country);

class LCompanyOptionsPage : public LOptionsPage {
public:
    using LOptionsPage::LOptionsPage;

    void OnInit() override;
    // Name and number are stored before the address and contact are checked, so a
    // refused address leaves them written.
    bool OnOK() override;
};
