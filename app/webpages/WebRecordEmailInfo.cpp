#include "app/webpages/WebRecordEmailInfo.h"

#include "app/webpages/WebHandlerFrame.h"
#include "app/webpages/WebPageHelpers.h"
#include "framework/web/LWebRequest.h"

void WebHandleRecordEmailInfo(LWebRequest& request) {
    if (!WebHandlerLogin(request)) return;
    request.keepAlive = false;
    WebWriteMessageOk(request, "main", "Webからの電子メール送信はまだご利用いただけません。");
}
