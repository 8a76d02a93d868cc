/*
 * Shows the company's logo with its printed height and stores both when the dialog is saved. The
 * file field holds only the stored picture's name, so the full path is read again from
 * "Misc"/"Company" whenever it is needed, and a text that differs from that name is taken as a new
 * picture's path. The height is kept in inches in m_logoHeight, while the input shows millimetres
 * or inches and is made again when the unit changes. Browsing and typing change only the controls
 * and the preview; OnOK checks the height, copies a new picture, then writes the records.
 */
#include "app/settings/LLogoOptionsPage.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/BusinessPictures.h"
#include "app/render/TemplateRecord.h"
#include "framework/core/LStandardFolders.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/gui/LDecimalInputControl.h"
#include "framework/gui/LEditFlags.h"
#include "framework/gui/LStaticTextStyle.h"
#include "framework/platform/LImageLoader.h"
#include "framework/platform/LPixelResample.h"
#include "framework/store/LRecord.h"
#include "framework/store/LRecordTable.h"

namespace {

constexpr double kMmPerInch = 25.4;
constexpr const char* kMissingPicture =
    "ロゴの画像ファイルがありません。参照ボタンをクリックして、ファイルの場所を指定してください。"
    "ロゴを使用されない場合は、この領域は空白にしておいてください。";

// Null until one of the setters below runs; Browse then does nothing.
LogoFileChooser g_chooser = nullptr;

// Null, empty and missing paths give false, and so does a folder. stat follows symbolic links, so
// a link to a picture counts as a file.
bool IsRegularFile(const char* path) {
    struct stat info;
    return path && *path && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// Both separators count, so "Images/logo.png" and "Images\logo.png" give "logo.png". A path
// without one is returned whole, and one that ends in a separator gives "". The result points into
// path and lives no longer than it.
const char* FileNameOf(const char* path) {
    const char* last = path;
    for (const char* p = path; *p; p++)
        if (*p == '/' || *p == '\\') last = p + 1;
    return last;
}

}  // namespace

void LogoPageSetFileChooser(LogoFileChooser chooser) { g_chooser = chooser; }

// A chooser set earlier stays, so a test's answer is not replaced when the real panel is
// registered after it.
void LogoPageSetFileChooserIfNone(LogoFileChooser chooser) {
    if (!g_chooser) g_chooser = chooser;
}

void LayoutLogoPage(LWindow* window, int x, int y, int) {
    LStaticTextStyle style;
    LEditFlags line;
    window->CreateStaticTextAtRect(10002, "ロゴの画像ファイル：", style, x + 18, y + 16, 314, 21);
    window->CreateTextInputAtRect(kLogoFileId, line, x + 340, y + 14, 240);
    window->CreatePushButton(kLogoBrowseId, "...", x + 588, y + 14, 74, 21);
    window->CreateStaticTextAtRect(kLogoHeightLabelId, "Logo height:", style, x + 18, y + 48, 321, 21);
    // Where the height input goes once the page exists.
    window->CreateStaticTextAtRect(kLogoHeightId, "", style, x + 340, y + 46, 322, 25);
    window->CreatePaintControl(kLogoPreviewId, float(x + 18), float(y + 78), 644, 34, {});
}

LLogoOptionsPage::LLogoOptionsPage(LProfile* business) : LOptionsPage(business) {}

// OnDestroy deletes the input and sets the pointer to null, so this frees it only for a page that
// was not torn down that way.
LLogoOptionsPage::~LLogoOptionsPage() { delete m_height; }

// Unit 0 is millimetres; another value, or no business, means inches.
bool LLogoOptionsPage::Millimetres() const { return business && business->measurementUnits == 0; }

// The buffer must hold 4096 bytes. It becomes "" when there is no business or no "Company" record,
// which callers read as no logo.
void LLogoOptionsPage::StoredLogo(char* out4096) const {
    out4096[0] = 0;
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord company;
    if (!misc.OpenRecord(company, "Company")) return;
    char path[kShortTextSize];
    TemplateFixLogoPath(company, path);
    snprintf(out4096, 4096, "%s", path);
}

void LLogoOptionsPage::OnInit() {
    LOptionsPage::OnInit();
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord company;
    misc.OpenOrCreateRecord(company, "Company");
    // A logo moved with the data folder is found again in Images; one stored outside
    // it is neither shown nor opened.
    char usable[kShortTextSize];
    if (TemplateFixLogoPath(company, usable, true)) misc.WriteRecord(company);
    SetControlText(kLogoFileId, FileNameOf(usable));
    LRecord settings;
    // A missing record and a missing value both give 0.75 inch. The height has to be known before
    // the two calls below, which put it into the input and scale the preview by it.
    m_logoHeight = misc.OpenRecord(settings, "Invoice") ? settings.GetDoubleOr("LogoHeight", 0.75) : 0.75;
    m_preview.Attach(this, kLogoPreviewId);
    ShowHeightForUnit();
    UpdatePreview(usable);
}

void LLogoOptionsPage::OnDestroy() {
    // Setting the pointer to null matters beyond the delete: HeightInches then falls back to
    // m_logoHeight, and a page built again makes a new input.
    if (m_height) {
        m_height->Destroy();
        delete m_height;
        m_height = nullptr;
    }
    LOptionsPage::OnDestroy();
}

void LLogoOptionsPage::ShowLengthsIn(int) {
    // Read before the input is replaced. HeightInches goes by the unit the input was made for, not
    // by the business's new one, so 25.4 typed as millimetres is still taken as 1 inch after a
    // switch to inches.
    m_logoHeight = HeightInches();
    OnPageShown();
}

void LLogoOptionsPage::OnPageShown() {
    char label[260];
    snprintf(label, sizeof label, "ロゴの高さ (%s)：", Millimetres() ? "ミリ" : "インチ");
    SetControlText(kLogoHeightLabelId, label);
    ShowHeightForUnit();
}

void LLogoOptionsPage::ShowStoredAgain() {
    char stored[4096];
    StoredLogo(stored);
    SetControlText(kLogoFileId, FileNameOf(stored));
    // UpdatePreview returns early for a missing file and would leave the former picture standing,
    // so it is cleared here.
    if (!IsRegularFile(stored)) m_preview.SetImage(LPixelImage());
    UpdatePreview(stored);
}

void LLogoOptionsPage::ShowHeightForUnit() {
    // The range is 0.1 to 3 inches, or 2.54 to 76.2 millimetres. It also serves to tell whether
    // the unit changed: both sides of the comparison below come from the same expressions, so
    // exact equality holds.
    double minimum = Millimetres() ? 0.1 * kMmPerInch : 0.1, maximum = Millimetres() ? 3.0 * kMmPerInch : 3.0;
    if (m_height && minimum == m_minimum && maximum == m_maximum) {
        // The same unit: what the user typed stays, a refused text included.
        PlaceHeightInput();
        return;
    }
    if (m_height) {
        m_height->Destroy();
        delete m_height;
    }
    m_minimum = minimum;
    m_maximum = maximum;
    // Remembered with the input, since the business's unit may change while this input still holds
    // a value in the old one.
    m_shownInMillimetres = Millimetres();
    m_height = new LDecimalInputControl(kLogoHeightId, minimum, maximum, 2);
    // The height is typed and shown with the business's decimal symbol.
    if (business) m_height->SetDecimalMark(business->currencyFormat.decimalSeparator[0]);
    if (!m_height->Attach(this)) return;
    PlaceHeightInput();
    // The default 0.75 inch is shown as 19.05 in millimetres.
    m_height->SetValueAndNotify(Millimetres() ? m_logoHeight * kMmPerInch : m_logoHeight);
}

void LLogoOptionsPage::PlaceHeightInput() {
    if (!m_height || !m_height->IsCreated()) return;
    int x = 0, y = 0, w = 0, h = 0;
    // The placeholder is hidden and only lends its rectangle to the input.
    ShowControl(kLogoHeightId, false);
    if (GetControlRect(kLogoHeightId, &x, &y, &w, &h)) m_height->ArrangeScrollableContent(x, y, w, h);
}

void LLogoOptionsPage::ArrangeControls(int x, int y, int width, int height) {
    // The base moves the placeholder first; the input is then placed by its new rectangle.
    LOptionsPage::ArrangeControls(x, y, width, height);
    PlaceHeightInput();
}

double LLogoOptionsPage::HeightInches() const {
    if (!m_height) return m_logoHeight;
    double value = m_height->GetValue();
    return m_shownInMillimetres ? value / kMmPerInch : value;
}

void LLogoOptionsPage::UpdatePreview(const char* path) {
    // A file that is missing, unreadable or without area leaves the present preview as it is.
    if (!IsRegularFile(path)) return;
    LPixelImage picture;
    if (LPixelImageLoadFile(picture, path, 3000) != 0 || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) return;
    // The logo's printed height at 72 points an inch, in device pixels: a screen of a
    // backing scale of 2 shows it as large as one of 1, with twice the pixels.
    int height = std::max(1, int(m_logoHeight * 72 * GetBackingScale()));
    // Keeps the proportions: a 400 x 200 picture at height 54 becomes 108 wide.
    int width = std::max(1, int(double(picture.GetWidth()) / picture.GetHeight() * height));
    LPixelImage shown;
    if (!shown.CreateSized(width, height, picture.format)) return;
    LPixelSampleRect all{0, 0, double(picture.GetWidth()), double(picture.GetHeight())};
    if (LPixelImageSampleNearestPlain(all, shown, picture) != 0) return;
    m_preview.SetImage(LPixelImage());
    m_preview.SetImage(shown);
    int x = 0, y = 0, w = 0, h = 0;
    if (GetControlRect(kLogoPreviewId, &x, &y, &w, &h)) MoveControl(kLogoPreviewId, x, y, width, height);
}

// A cancelled panel changes nothing. The tip here is only a notice; the refusal of a picture that
// cannot be copied happens in OnOK.
void LLogoOptionsPage::Browse() {
    char chosen[260] = "";
    if (!g_chooser || !g_chooser(this, chosen) || !chosen[0]) return;
    SetControlText(kLogoFileId, chosen);
    UpdatePreview(chosen);
    LStringLongTemplate<char> text;
    GetControlTextLong(kLogoFileId, text);
    TrimPageText(text);
    char stored[4096];
    StoredLogo(stored);
    if (*text.GetText() && strcmp(text.GetText(), FileNameOf(stored)) != 0 && !IsRegularFile(text.GetText()))
        ShowBubbleTip(kLogoBrowseId, kMissingPicture);
}

void LLogoOptionsPage::OnCommand(int id, int extraDetail) {
    switch (id) {
    case kLogoBrowseId: Browse(); return;
    case kLogoHeightId: {
        // UpdatePreview scales by m_logoHeight, so the typed height is taken over first.
        m_logoHeight = HeightInches();
        LStringLongTemplate<char> text;
        GetControlTextLong(kLogoFileId, text);
        TrimPageText(text);
        char stored[4096];
        StoredLogo(stored);
        // The field normally holds only the stored picture's name.
        UpdatePreview(*text.GetText() && IsRegularFile(text.GetText()) ? text.GetText() : stored);
        return;
    }
    default: LOptionsPage::OnCommand(id, extraDetail);
    }
}

bool LLogoOptionsPage::OnOK() {
    if (!business) return true;
    // A height that is no number of the range is refused before anything is stored.
    double shown = 0;
    if (m_height && !m_height->TakeValue(shown)) return false;
    // The same conversion as HeightInches, applied to the value TakeValue has just accepted.
    double inches = !m_height ? m_logoHeight : m_shownInMillimetres ? shown / kMmPerInch : shown;
    LStringLongTemplate<char> text;
    GetControlTextLong(kLogoFileId, text);
    TrimPageText(text);
    char stored[4096];
    StoredLogo(stored);
    // What LogoJpeg becomes: unchanged when the field still shows the stored picture's
    // name, empty when cleared, else a copy in Images made before anything is stored.
    char logo[4096];
    snprintf(logo, sizeof logo, "%s", stored);
    // Empty for a text that ends in a separator, which is treated like a cleared field.
    const char* name = FileNameOf(text.GetText());
    if (!*text.GetText() || !*name) {
        // With ".../Images/logo.png" stored, both "logo.png" and the full path keep the stored
        // picture. With nothing stored, whatever text is left counts as a new picture.
        logo[0] = 0;
    } else if (!(*stored && strcmp(text.GetText(), FileNameOf(stored)) == 0) && strcmp(text.GetText(), stored) != 0) {
        if (!CopyPictureIntoImages(text.GetText(), logo)) {
            ShowBubbleTip(kLogoBrowseId, kMissingPicture);
            return false;
        }
    }
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    char height[64];
    snprintf(height, sizeof height, "%.6f", inches);
    misc.UpdateRecordWith("Invoice", [&](LRecord& settings) {
        settings.SetString("LogoHeight", height);
        return true;
    });
    bool written = misc.UpdateRecordWith("Company", [&](LRecord& company) {
        company.SetString("LogoJpeg", logo);
        company.SetString("LogoImage", logo[0] ? "1" : "0");
        return true;
    });
    if (!written) return true;
    if (logo[0]) RecordStoreSendSyncNotice(logo);
    // The old picture goes once nothing names it any more.
    if (stored[0] && strcmp(stored, logo) != 0) RemovePictureIfUnused(stored);
    // With the bare name back in the field, a further OnOK finds the logo unchanged and does not
    // copy it again. The dialog also calls OnOK before each sample, so this happens without
    // closing.
    SetControlText(kLogoFileId, FileNameOf(logo));
    return true;
}
