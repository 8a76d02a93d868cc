#pragma once
// "itemlist": the item catalogue of the session's business with prices, stock and tax,
// sorted by the request's column. Connection thread only.
#include "app/webpages/LWebListPage.h"

class LItemListPage : public LWebListPage {
public:
    explicit LItemListPage(LWebRequest& request);
    void Build() override;
};
