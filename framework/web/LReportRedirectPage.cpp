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

// The file's name from its Content-Disposition: the RFC 5987 form first, else the quoted
// one (its UTF-8 bytes arrive one character each).
constexpr const char* kFetchScript =
    "var bArrived = false;\n"
    "function DownloadName(disposition) {"
    "var star = /filename\\*=UTF-8''([^;]*)/i.exec(disposition);"
    "if (star) { try { return decodeURIComponent(star[1]); } catch (e) {} }"
    "var plain = /filename=\"([^\"]*)\"/i.exec(disposition);"
    "if (!plain) return 'download';"
    "try { return decodeURIComponent(escape(plain[1])); } catch (e) { return plain[1]; }}\n"
    "function Arrived() {bArrived = true;if (progressTimer) clearTimeout(progressTimer);"
    "tableProgressBar.UpdateBar(100);redirProgressBar.value = 100;"
    "document.getElementById('redirdone').style.display = '';setTimeout(Redirect, nHandOverMs);}\n"
    "function FetchDownload() {"
    "fetch(szDownload, {credentials: 'same-origin'}).then(function(reply) {"
    "var disposition = reply.headers.get('Content-Disposition') || '';"
    "if (!reply.ok || !/attachment/i.test(disposition)) { window.location = szDownload; return; }"
    "return reply.blob().then(function(blob) {var link = document.createElement('a');"
    "link.href = URL.createObjectURL(blob);link.download = DownloadName(disposition);"
    "document.body.appendChild(link);link.click();Arrived();});"
    "}).catch(function() { window.location = szDownload; });}\n";

// How long the finished bar stays before the page moves on: the browser has taken the
// file by then, and the user sees that it arrived.
constexpr int kHandOverMs = 1000;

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
        Write("<html><head><link href=s.css type='text/css' rel=stylesheet><link href=print.css type='text/css' "
              "media=print rel=stylesheet></head><body>");
        Build();
        WriteScripts();
        LWebEndHtml(*this);
    }
    Flush();
}

// The page fetches the file itself, so it knows when the file has arrived: then the bar
// is full, the waiting ends and the page moves on to the redirect address. It never
// leaves before that (leaving would drop the file), however long the report takes;
// 戻る leads there at any time. A reply that is no file (a message page such as an
// empty report's) is shown in place of this page.
void LReportRedirectPage::Build() {
    LWebWriteHeaderTable(*this, nullptr, "報告書をダウンロード", nullptr);
    Printf("<div id=redirprogress></div><p id=redirdone style='display:none'>ダウンロードが完了しました。</p>"
           "<p><a id=redirback href='%H'>戻る</a></p>",
           redirect.GetText());
    AppendScriptFormat("%s", kProgressBarScript);
    AppendScriptFormat("var szDownload = '%V';var szRedirect = '%V';var nHandOverMs = %d;\n"
                       "function Redirect() { window.location = szRedirect; }\n",
                       download.GetText(), redirect.GetText(), kHandOverMs);
    AppendScriptFormat("%s", kFetchScript);
    // Without a redirect time the bar has no step to take (and no division by zero).
    int step = redirectTime > 0 ? 100000 / redirectTime : 0;
    AppendScriptFormat("var nProgressPercent = 0;var redirProgressBar = null;var tableProgressBar = null;\n"
                       "var progressTimer = null;\n"
                       "function UpdateProgressBar() {if (%d <= 0 || bArrived) return;nProgressPercent += %d;"
                       "if (nProgressPercent > 99) nProgressPercent = 99;"
                       "redirProgressBar.value = nProgressPercent;tableProgressBar.UpdateBar(nProgressPercent);"
                       "progressTimer = setTimeout(UpdateProgressBar, 1000);}\n",
                       step, step);
    AppendScriptFormat(
        "window.addEventListener('load', function() {var place = document.getElementById('redirprogress');"
        "redirProgressBar = document.createElement('progress');redirProgressBar.max = 100;"
        "redirProgressBar.value = 0;redirProgressBar.style.display = 'none';place.appendChild(redirProgressBar);"
        "tableProgressBar = new ProgressBar(place);progressTimer = setTimeout(UpdateProgressBar, 1000);"
        "setTimeout(FetchDownload, %d);});\n",
        downloadTime * 1000);
}
