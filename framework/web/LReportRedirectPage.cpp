#include "framework/web/LReportRedirectPage.h"

#include <cstdlib>

#include "framework/web/LWebEscape.h"
#include "framework/web/LWebFrame.h"
#include "framework/web/LWebRequest.h"

namespace {

constexpr const char* kProgressBarScript =
    "function ProgressBar(parent){this.box=document.createElement('div');"
    "this.box.style.width='500px';this.box.style.height='20px';this.box.style.border='1px solid black';"
    "this.bar=document.createElement('div');this.bar.style.height='20px';this.bar.style.width='0px';"
    "this.bar.style.backgroundColor='green';this.box.appendChild(this.bar);parent.appendChild(this.box);"
    "this.done=false;}\n"
    "ProgressBar.prototype.UpdateBar=function(percent){if(this.done)return;var p=Math.round(percent);"
    "if(p>=100){p=100;this.done=true;}if(p<0)p=0;this.bar.style.width=(p*5)+'px';};\n";

int IntParam(LWebRequest& request, const char* name) {
    long n = strtol(request.GetParam(name), nullptr, 10);
    if (n < 0) return 0;
    return n > 86400000 ? 86400000 : int(n);
}

}  // namespace

LReportRedirectPage::LReportRedirectPage(LWebRequest& webRequest) : LWebPage(webRequest, "報告書をダウンロード") {
    LWebSafeReturnUrl(request.GetParam("download"), "main", download);
    LWebSafeReturnUrl(request.GetParam("redirect"), "main", redirect);
    downloadTime = IntParam(request, "downloadTime");
    redirectTime = IntParam(request, "redirectTime");
}

void LReportRedirectPage::Process() {
    if (CheckAccess()) {
        WriteStatusHtml();
        Printf("<html><head><meta http-equiv='refresh' content='%d; URL=%H'><link href=s.css type='text/css' "
               "rel=stylesheet><link href=print.css type='text/css' media=print rel=stylesheet></head><body>",
               downloadTime, download.GetText());
        Build();
        WriteScripts();
        LWebEndHtml(*this);
    }
    Flush();
}

void LReportRedirectPage::Build() {
    LWebWriteHeaderTable(*this, nullptr, "報告書をダウンロード", nullptr);
    Write("<div id=redirprogress></div>");
    AppendScriptFormat("%s", kProgressBarScript);
    AppendScriptFormat("function Redirect() { window.location = '%V'; }\n", redirect.GetText());
    // Without a redirect time the bar has no step to take (and no division by zero).
    int step = redirectTime > 0 ? 100000 / redirectTime : 0;
    AppendScriptFormat("var nProgressPercent = 0;var redirProgressBar = null;var tableProgressBar = null;\n"
                       "function UpdateProgressBar() {if (%d <= 0) return;nProgressPercent += %d;"
                       "redirProgressBar.value = nProgressPercent;tableProgressBar.UpdateBar(nProgressPercent);"
                       "setTimeout('UpdateProgressBar()', 1000);}\n",
                       step, step);
    AppendScriptFormat(
        "window.addEventListener('load', function() {var place = document.getElementById('redirprogress');"
        "redirProgressBar = document.createElement('progress');redirProgressBar.max = 100;"
        "redirProgressBar.value = 0;redirProgressBar.style.display = 'none';place.appendChild(redirProgressBar);"
        "tableProgressBar = new ProgressBar(place);setTimeout('UpdateProgressBar()', 1000);"
        "setTimeout('Redirect()', %d);});\n",
        redirectTime);
}
