#pragma once
// A document template as the renderers hold it: the template's record with its colour
// table and positioned images, and the readers and writers of its keys. The business's
// current style is Misc/InvoiceStyle; saved templates live in the shared Templates table
// with their image files beside them.
#include "framework/store/LRecord.h"
#include "framework/core/LStringLongTemplate.h"
#include "framework/platform/LRGBColor.h"

class LGuiImage;
class LRecordTable;
class LProfile;

// Image rectangles are inches on the A4 reference page until scaled to the paper.
struct TemplateImage {
    LGuiImage* pixels = nullptr;
    double x = 0;
    double y = 0;
    int area = 0;  // 1 first page, 2 last page, 3 every page
    double width = 0;
    double height = 0;
};

struct TemplateTextAttributes {
    int fontSize = 12;
    int weight = 400;
    char face[260] = {};
    bool italic = false;
    int alignment = 0;  // 0 left, 1 right, 2 centre
    LRGBColor color;
};

class TemplateRecord : public LRecord {
public:
    TemplateRecord() = default;
    ~TemplateRecord();
    void FreeColors();
    void FreeImages();

    int colorCount = 0;
    LRGBColor* colors = nullptr;  // entry n-1 is colour number n
    int imageCount = 0;
    TemplateImage* images = nullptr;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool savedTemplate = false;  // read from the shared Templates table
};

constexpr const char* kDefaultTemplateName = "デフォルト";

// The shared folder that holds the Templates table (made once per process).
const char* GetTemplatesStore();
// Opens the shared Templates table into table.
void OpenTemplatesTable(LRecordTable& table);

// Loads the first template whose Name equals name ignoring ASCII case; false (record
// untouched) when none does.
bool TemplateFindByName(const LRecordTable& table, LRecord& record, const char* name);
// Opens the business's style (a saved template named by templateName when there is one)
// with its colours and images, scaled to the paper-size setting.
void TemplateOpenForDocument(LProfile* business, const char* templateName, int paperSetting,
                             TemplateRecord& record);

void TemplateLoadColors(TemplateRecord& record);
void TemplateAdoptDefaultValues(TemplateRecord& record);
const LRGBColor& TemplateGetColor(const TemplateRecord* record, int n);
bool TemplateGetColorRgb(const TemplateRecord* record, int n, LRGBColor& out);
void TemplateSaveColors(TemplateRecord& record, int n, const LRGBColor& colour);
void TemplateSetColorKey(TemplateRecord& record, const char* key, const LRGBColor& colour);

// Image names are files of the Templates folder: names that climb out of it ("..") or
// absolute paths elsewhere are refused, which leaves the template without images.
void TemplateLoadImages(TemplateRecord& record);
// The image file of a name inside folder; false for names that would leave it.
bool TemplateImagePath(const char* folder, const char* name, LStringLongTemplate<char>& out);

void TemplateReadGlobalText(const TemplateRecord& record, TemplateTextAttributes& out);
void TemplateReadCompanyNameText(const TemplateRecord& record, TemplateTextAttributes& out);
void TemplateReadInvoiceTitleText(const TemplateRecord& record, TemplateTextAttributes& out);
void TemplateReadOtherText(const TemplateRecord& record, TemplateTextAttributes& out);
void TemplateReadHeaderText(const TemplateRecord& record, TemplateTextAttributes& out);
void TemplateReadTableHeadingText(const TemplateRecord& record, TemplateTextAttributes& out);
void TemplateReadBodyText(TemplateTextAttributes& out, const TemplateRecord* record);
void TemplateWriteGlobalText(TemplateRecord& record, const TemplateTextAttributes& in);
void TemplateWriteCompanyNameText(TemplateRecord& record, const TemplateTextAttributes& in);
void TemplateWriteInvoiceTitleText(TemplateRecord& record, const TemplateTextAttributes& in);
void TemplateWriteHeaderText(TemplateRecord& record, const TemplateTextAttributes& in);
void TemplateWriteOtherText(TemplateRecord& record, const TemplateTextAttributes& in);

// A picture of the business's settings ("LogoJpeg" of Misc/Company, a stamp path of
// Misc/Invoice) as every reader draws or serves it: a stored path whose picture is not
// where it names is repaired to the picture of the same file name in the shared Images
// folder (PicturePaths.h). out260 receives the path to read, "" when there is no usable
// picture. The value in record is rewritten only with repair set, where the business's
// settings are loaded for editing and after a restore (the caller stores it); drawing
// and serving a picture write nothing. True when the record changed.
bool TemplateFixImagePath(LRecord& record, const char* key, char* out260, bool repair = false);
bool TemplateFixLogoPath(LRecord& company, char* out260, bool repair = false);

// "%NUMBER%", "%AMT%" (the amount formatted, one blank after it) and "%CUSTOMER%" of a
// comment text, in that order, when Misc/Invoice "InvoiceCommentsReplaceText" is 1.
void ApplyCommentPlaceholders(LProfile* business, const char* number, int64_t amount, const char* customer,
                              LStringLongTemplate<char>& text);
// A sales document's: its id, "Total" and "Customer". Orders, quotes, credit notes and
// packing slips use this one too.
void ApplyInvoiceCommentPlaceholders(LProfile* business, const LRecord& document, LStringLongTemplate<char>& text);
