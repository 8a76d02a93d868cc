#pragma once
// "customerlist": the customers of the session's business with their balances, sorted
// by the request's column. Connection thread only.
#include "app/webpages/LWebListPage.h"

class LCustomerListPage : public LWebListPage {
public:
    explicit LCustomerListPage(LWebRequest& request);
    void Build() override;
};
