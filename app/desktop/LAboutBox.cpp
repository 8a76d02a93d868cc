#include "app/desktop/LAboutBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/shell/WebLinks.h"
#include "framework/core/LSharedSettings.h"
#include "framework/platform/LGuiFont.h"

namespace {
int Px(double value) { return int(std::lround(value)); }

const char kTermsText[] =
    "Orvanta 使用許諾条項\n\n"
    "本ソフトウェアをインストールまたは使用することにより、お客様は本条項に同意したものとみなされます。"
    "同意されない場合は、本ソフトウェアを使用しないでください。\n\n"
    "1. 使用の許諾\n提供元は、お客様が本ソフトウェアを自らの業務のために使用する、譲渡不能かつ非独占的な権利を許諾します。\n\n"
    "2. 禁止事項\nお客様は、本ソフトウェアの逆コンパイル、逆アセンブル、改変、再配布、貸与を行うことはできません。\n\n"
    "3. データ\nお客様が本ソフトウェアで作成した請求書その他のデータはお客様に帰属します。"
    "データのバックアップはお客様の責任で行ってください。\n\n"
    "4. 保証の否認\n本ソフトウェアは現状のまま提供され、特定目的への適合性を含め、明示または黙示の保証はありません。\n\n"
    "5. 責任の制限\n提供元は、本ソフトウェアの使用または使用不能から生じる損害について、法律で認められる限り責任を負いません。\n\n"
    "6. 終了\nお客様が本条項に違反した場合、使用の許諾は直ちに終了し、お客様は本ソフトウェアを削除するものとします。\n";

// The font of a label at factor times the normal size.
void ScaleFont(LWindow* window, int id, float factor, bool bold) {
    LGuiFont current;
    // Fonts are made in device pixels: the system size grows with the screen's scale.
    float size = window->GetControlFont(id, current) && current.GetPointSize() > 0
                     ? current.GetPointSize()
                     : kSystemFontSize * window->GetBackingScale();
    LGuiFont font;
    font.Create(nullptr, bold, false, 0, size * factor);
    window->SetControlFont(id, font);
}
}  // namespace

void LAboutBox::GetDistributorUrl(char (&out)[260]) {
    char homePage[260];
    ProductHomePage(homePage);
    char url[260];
    LSharedSettingsGetString("Distributor", "URL", homePage, url);
    if (strstr(url, "http://")) snprintf(out, sizeof out, "%s", url);
    else snprintf(out, sizeof out, "http://%s", url);
}

void LAboutBox::OnInit() {
    LDialog::OnInit();
    const double W = GetCharWidthPx(), H = GetCharHeightPx();
    CreateTabViewDefault(kTabsId);
    const char* const labels[] = {"情報", "ライセンス条項", "クレジット", nullptr};
    InsertTabs(kTabsId, labels);
    SetTabSelectedCommand(kTabsId, kTabsId);
    // The icon centred below the tab strip, at its own size: scaled up it would only
    // blur.
    const double D = 42.5 * W;
    const int S = Px(kIconPoints * GetBackingScale());
    const double T = 0.59 * H + TabStripHeight() + 0.59 * H;
    CreateResourceImageControl(kIconId, 300, 0, -300, kIconPoints, kIconPoints);
    MoveControl(kIconId, Px((D - S) / 2), Px(T), S, S);
    double y = T + S + 0.59 * H;
    CreateStaticTextAtRect(kNameId, "Orvanta", LStaticTextStyle{0, 1}, 0, -300, 100, 20);
    ScaleFont(this, kNameId, 1.25f, true);
    MoveControl(kNameId, 0, Px(y), Px(D), Px(1.25 * H));
    y += 1.25 * H + 0.59 * H;
    // Version and distributor, each as tall as its text.
    char distributorName[260];
    LSharedSettingsGetString("Distributor", "Name", "Solquen", distributorName);
    char distributor[300];
    snprintf(distributor, sizeof distributor, "提供元 %s", distributorName);
    CreateStaticTextAtRect(kVersionId, "バージョン12.17", LStaticTextStyle{0, 1}, 0, -300, 100, 20);
    CreateStaticTextAtRect(kDistributorId, distributor, LStaticTextStyle{0, 1}, 0, -300, 100, 20);
    ScaleFont(this, kVersionId, 0.8f, false);
    ScaleFont(this, kDistributorId, 0.8f, false);
    int versionHeight = MeasureControlTextHeight(kVersionId, Px(D));
    int distributorHeight = MeasureControlTextHeight(kDistributorId, Px(D));
    MoveControl(kVersionId, 0, Px(y), Px(D), versionHeight);
    y += versionHeight;
    MoveControl(kDistributorId, 0, Px(y), Px(D), distributorHeight);
    y += distributorHeight;
    char url[260];
    GetDistributorUrl(url);
    const char* linkTitle = "Orvanta ホームページ";
    CreateHyperLinkAtRect(kLinkId, linkTitle, url, 0, -300, 100, 20);
    int linkWidth = MeasureTextWidth(linkTitle) + Px(2 * W);
    MoveControl(kLinkId, Px((D - linkWidth) / 2 + 12), Px(y + 0.59 * H - 3), linkWidth, Px(1.23 * H));
    // The text of the text tabs, placed by the large layout.
    LEditFlags flags;
    flags.bBorder = true;
    flags.bVScroll = true;
    flags.bReadOnly = true;
    CreateEditViewDefault(kTextId, &flags);
    // The large layout is placed within the screen's work area.
    int left = 0, top = 0, right = 0, bottom = 0;
    GetScreenWorkArea(&left, &top, &right, &bottom);
    layoutNumbers[0] = right - left;
    layoutNumbers[1] = Px(((bottom - top) - 35.3 * H - top) / 2);
    layoutNumbers[2] = (right - left) / 2;
    // A tab without text goes, and a lone first tab goes too.
    if (termsText.IsEmpty()) termsText = kTermsText;
    if (creditsText.IsEmpty()) RemoveTab(kTabsId, 2);
    if (termsText.IsEmpty()) RemoveTab(kTabsId, 1);
    if (GetTabCount(kTabsId) == 1) RemoveTab(kTabsId, 0);
    SetControlTextSafe(kTextId, &termsText);
    SetTitle("Orvanta情報");
    ShowSelectedTab();
    CenterOnParent();
}

void LAboutBox::OnCommand(int id, int extraDetail) {
    if (id == kTabsId) {
        ShowSelectedTab();
        return;
    }
    LDialog::OnCommand(id, extraDetail);
}

void LAboutBox::ShowSelectedTab() {
    switch (GetCurrentTab(kTabsId)) {
    case 0:
        ShowCompactLayout();
        break;
    case 1:
        SetControlTextSafe(kTextId, &termsText);
        ShowExpandedLayout();
        break;
    case 2:
        SetControlTextSafe(kTextId, &creditsText);
        ShowExpandedLayout();
        break;
    default:
        break;
    }
}

void LAboutBox::ShowCompactLayout() {
    const double W = GetCharWidthPx(), H = GetCharHeightPx();
    ShowControl(kTextId, false);
    const double c = 1.25 * W, d = 0.59 * H, e = 42.5 * W, f = 15 * H;
    MoveControl(kTabsId, Px(c), Px(d), Px(e - 2 * c), Px(f - 2 * d));
    for (int id : {kIconId, kNameId, kVersionId, kDistributorId, kLinkId}) ShowControl(id, true);
    SetClientSize(Px(e), Px(f), false);
}

double LAboutBox::TabStripHeight() const {
    // The strip of the tabs' labels: more than a line, the labels have padding around
    // them. The notebook's own measure lags a layout switch (it still has the page of
    // the other size), so the box uses the labels' line measure.
    return 2.6 * GetCharHeightPx();
}

void LAboutBox::ShowExpandedLayout() {
    const double W = GetCharWidthPx(), H = GetCharHeightPx();
    const double a = 62.5 * W, b = 35.3 * H, c = 1.25 * W, d = 0.59 * H;
    SetClientSize(Px(a), Px(b), false);
    MoveControl(kTabsId, Px(c), Px(d), Px(a - 2 * c), Px(b - 2 * d));
    // The text sits in the tab page below the strip, with the margin the layout engine
    // gives every tab page (its spacer: 1.25 character widths, 0.59 lines).
    const double t = TabStripHeight();
    MoveControl(kTextId, Px(2 * c), Px(d + t + d), Px(a - 4 * c), Px(b - 2 * d - t - 2 * d));
    for (int id : {kIconId, kNameId, kVersionId, kDistributorId, kLinkId}) ShowControl(id, false);
    ShowControl(kTextId, true);
}

bool LAboutBox::RunModal(LWindow* owner) {
    return CreateAndRunModalAtSize(owner ? owner->GetViewHandle() : 0, 42.5f, 15.0f);
}

void LAboutBoxShowModal(LWindow* window) {
    LAboutBox box;
    box.RunModal(window);
}
