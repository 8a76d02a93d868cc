/*
 * Loads the style a document is drawn with, reads and writes its text settings, and fills
 * placeholders in comment texts. TemplateOpenForDocument is the main path: it finds a stored
 * template by name or falls back to the business's own style, then loads colours and images and
 * scales to the paper. Colour settings hold a number counted from 1 into the record's colour
 * table, so the table has to be loaded before text groups are read; a number outside it reads as
 * black. The record owns its colour and image arrays, and each reload replaces them.
 */
#include "app/render/TemplateRecord.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/records/LProfile.h"
#include "app/render/PicturePaths.h"
#include "framework/store/LRecordEnumerator.h"
#include "framework/store/LRecordTable.h"
#include "framework/store/LRecordValue.h"
#include "app/render/PaperGeometry.h"
#include "framework/core/LStandardFolders.h"
#include "framework/platform/LGuiImage.h"

TemplateRecord::~TemplateRecord() {
    FreeColors();
    FreeImages();
}

void TemplateRecord::FreeColors() {
    // Pointer and count are reset together, so a second call does no harm; TemplateLoadColors
    // relies on that when it starts by freeing.
    delete[] colors;
    colors = nullptr;
    colorCount = 0;
}

void TemplateRecord::FreeImages() {
    // Entries whose picture was never loaded hold null, which delete accepts, so a partly filled
    // array can be freed as well.
    for (int i = 0; images && i < imageCount; i++) delete images[i].pixels;
    delete[] images;
    images = nullptr;
    imageCount = 0;
}

const char* GetTemplatesStore() { return LSharedFolderPathCached(); }

void OpenTemplatesTable(LRecordTable& table) { table.OpenFolder(GetTemplatesStore(), "Templates"); }

// The first template whose name matches, ignoring case, wins; one without a name goes by the
// default name. Returns false when name is null, nothing matches or the match cannot be opened.
bool TemplateFindByName(const LRecordTable& table, LRecord& record, const char* name) {
    if (!name) return false;
    LRecord probe;
    char found[kShortTextSize] = {};
    LRecordEnumerator* walk = table.EnumerateRecords(probe);
    while (probe.IsBound()) {
        char candidate[kShortTextSize];
        probe.GetString("Name", kDefaultTemplateName, candidate);
        if (strcasecmp(candidate, name) == 0) {
            // The id is copied because probe is reset before the record is opened by it.
            snprintf(found, sizeof found, "%s", probe.GetId());
            break;
        }
        walk->Next(probe);
    }
    if (walk) walk->DeleteThis();
    probe.Reset();
    if (!found[0]) return false;
    LRecord loaded;
    // A trial open into a local record: if it fails, the caller's record has not been touched and
    // can still take the fallback style.
    if (!table.OpenRecord(loaded, found)) return false;
    loaded.Reset();
    return table.OpenRecord(record, found);
}

void TemplateOpenForDocument(LProfile* business, const char* templateName, int paperSetting,
                             TemplateRecord& record) {
    bool chosen = false;
    if (templateName) {
        LRecordTable templates;
        OpenTemplatesTable(templates);
        chosen = TemplateFindByName(templates, record, templateName);
        // Remembers that the record is bound to a shared template file and not to the business's
        // own style; TemplateAdoptDefaultValues treats the two differently.
        record.savedTemplate = chosen;
    }
    // Reached with no name given as well as with a name that is not found.
    if (!chosen) {
        LRecordTable misc;
        misc.OpenFolder(business ? business->dataFolder : "", "Misc");
        misc.OpenOrCreateRecord(record, "InvoiceStyle");
    }
    // Colours come first because a record without any takes over values of the default template,
    // and those can include the image and size settings that the next two calls read.
    TemplateLoadColors(record);
    TemplateLoadImages(record);
    TemplateScaleToPaper(record, paperSetting);
}

// ---- colours

void TemplateLoadColors(TemplateRecord& record) {
    record.FreeColors();
    int count = 0;
    // A stored count is used as it is. Without one the colours are counted up to the first gap:
    // Color1Red, Color2Red and Color4Red give 2.
    if (record.HasValue("Colors")) {
        count = record.GetInt("Colors", 0);
    } else {
        char key[32];
        for (;;) {
            snprintf(key, sizeof key, "Color%dRed", count + 1);
            if (!record.HasValue(key)) break;
            count++;
        }
    }
    if (count <= 0) {
        TemplateAdoptDefaultValues(record);
        return;
    }
    if (count > 4096) count = 4096;  // a damaged count must not exhaust memory
    record.colors = new LRGBColor[count]();
    record.colorCount = count;
    char key[32];
    for (int n = 1; n <= count; n++) {
        snprintf(key, sizeof key, "Color%dRed", n);
        // A stored byte becomes the high byte of a 16-bit channel, 255 turning into 0xFF00;
        // TemplateSaveColors shifts it back by the same 8 bits.
        record.colors[n - 1].red = uint16_t((record.GetInt(key, 0) & 0xFF) << 8);
        snprintf(key, sizeof key, "Color%dGreen", n);
        record.colors[n - 1].green = uint16_t((record.GetInt(key, 0) & 0xFF) << 8);
        snprintf(key, sizeof key, "Color%dBlue", n);
        record.colors[n - 1].blue = uint16_t((record.GetInt(key, 0) & 0xFF) << 8);
    }
}

void TemplateAdoptDefaultValues(TemplateRecord& record) {
    LRecordTable templates;
    OpenTemplatesTable(templates);
    LRecord found;
    // Without a default template the record keeps its own values.
    if (!TemplateFindByName(templates, found, kDefaultTemplateName)) return;
    // The default fills in what the record lacks; what the user set in it (a title's
    // font, its texts) stays: a style without a colour table is still the user's style.
    LRecord own;
    // Taken before the default's values are copied in, since that copy overwrites settings of the
    // same name.
    own.CopyValuesFrom(record);
    // A saved template only borrows the values: it is unbound first, so that closing it
    // never rewrites the saved file with another template's values.
    if (record.savedTemplate) record.Reset();
    record.CopyValuesFrom(found);
    // Puts the record's own texts back over the default's, so the default remains only where the
    // record had nothing. Binary values and those no longer live are not put back.
    for (const LRecordValue* v = own.GetValues(); v; v = v->next)
        if (v->IsLive() && !v->isBinary) record.SetString(v->name, v->text.GetText());
    found.Reset();
}

static const LRGBColor kBlack{};

// The result refers into the record's table or to the shared black, so it must not be kept across
// a reload of the colours.
const LRGBColor& TemplateGetColor(const TemplateRecord* record, int n) {
    if (!record || n < 1 || n > record->colorCount || !record->colors) return kBlack;
    return record->colors[n - 1];
}

// out is set either way; false says that it holds the black fallback and not a colour of the
// table.
bool TemplateGetColorRgb(const TemplateRecord* record, int n, LRGBColor& out) {
    out = TemplateGetColor(record, n);
    return record && n >= 1 && n <= record->colorCount;
}

// Writes the three settings of one colour and nothing else: the loaded table and the "Colors"
// count stay as they were, and TemplateSetColorKey brings them up to date.
void TemplateSaveColors(TemplateRecord& record, int n, const LRGBColor& colour) {
    if (n < 1) return;
    char key[32];
    snprintf(key, sizeof key, "Color%dRed", n);
    record.SetInt(key, colour.red >> 8);
    snprintf(key, sizeof key, "Color%dGreen", n);
    record.SetInt(key, colour.green >> 8);
    snprintf(key, sizeof key, "Color%dBlue", n);
    record.SetInt(key, colour.blue >> 8);
}

// Stores a colour as a number: an equal colour in the table is reused, otherwise one is added.
// With 3 colours loaded, a new one is saved as Color4Red, Color4Green and Color4Blue, and both key
// and "Colors" become 4.
void TemplateSetColorKey(TemplateRecord& record, const char* key, const LRGBColor& colour) {
    for (int n = 1; n <= record.colorCount; n++) {
        const LRGBColor& c = record.colors[n - 1];
        if (c.red == colour.red && c.green == colour.green && c.blue == colour.blue) {
            record.SetInt(key, n);
            return;
        }
    }
    int n = record.colorCount + 1;
    TemplateSaveColors(record, n, colour);
    record.SetInt(key, n);
    record.SetInt("Colors", n);
    // The reload comes last because it frees the table, and the colour passed in may be a
    // reference into it.
    TemplateLoadColors(record);
}

// ---- images

bool TemplateImagePath(const char* folder, const char* name, LStringLongTemplate<char>& out) {
    // Emptied first, so a refused name leaves no earlier path behind.
    out.Empty();
    if (!name || !*name || !folder) return false;
    size_t folderLength = strlen(folder);
    const char* relative = name;
    // With the folder /t/a, the name /t/a/x.png becomes x.png, while /t/ab/x.png is refused: it
    // starts with the same letters but has no slash after the folder part.
    if (name[0] == '/') {
        // An absolute name is accepted only inside the folder itself.
        if (strncmp(name, folder, folderLength) != 0 || name[folderLength] != '/') return false;
        relative = name + folderLength + 1;
    }
    // Refuse any ".." component and backslash separators that could hide one.
    for (const char* p = relative; *p;) {
        const char* end = strchr(p, '/');
        size_t length = end ? size_t(end - p) : strlen(p);
        // Only a component of exactly two dots is refused; a name such as "..a" has length 3 and
        // passes.
        if (length == 2 && p[0] == '.' && p[1] == '.') return false;
        if (memchr(p, '\\', length)) return false;
        if (!end) break;
        p = end + 1;
    }
    // Left empty when the name was the folder with just a slash after it, which names no file.
    if (!*relative) return false;
    out.Format("%s/%s", folder, relative);
    return true;
}

void TemplateLoadImages(TemplateRecord& record) {
    record.FreeImages();
    int count = record.GetInt("Images", 0);
    if (count <= 0) return;
    // Bounds the array, whatever count the record holds.
    if (count > 1024) count = 1024;
    LStringShortTemplate<char> folder;
    LSharedSubfolderPath("Templates", folder);
    // The parentheses zero the entries, so FreeImages finds null for each picture not loaded yet.
    record.images = new TemplateImage[count]();
    record.imageCount = count;
    bool complete = true;
    char key[32];
    for (int n = 1; n <= count; n++) {
        char name[kShortTextSize];
        snprintf(key, sizeof key, "Image%d", n);
        record.GetString(key, "", name);
        LStringLongTemplate<char> path;
        if (!TemplateImagePath(folder.GetText(), name, path)) {
            complete = false;
            break;
        }
        LGuiImage* image = new LGuiImage;
        if (!image->LoadOwnFile(path.GetText())) {
            delete image;
            complete = false;
            break;
        }
        TemplateImage& entry = record.images[n - 1];
        // From here the record owns the picture. Until this point each way out has to delete it.
        entry.pixels = image;
        snprintf(key, sizeof key, "Image%dx", n);
        entry.x = record.GetDoubleOr(key, 0);
        snprintf(key, sizeof key, "Image%dy", n);
        entry.y = record.GetDoubleOr(key, 0);
        snprintf(key, sizeof key, "Image%dw", n);
        entry.width = record.GetDoubleOr(key, 0);
        snprintf(key, sizeof key, "Image%dh", n);
        entry.height = record.GetDoubleOr(key, 0);
        snprintf(key, sizeof key, "Image%dz", n);
        entry.area = record.GetInt(key, 0);
    }
    // One unreadable image drops them all for this load.
    if (!complete) record.FreeImages();
}

// ---- text groups

struct TextGroup {
    // Start of the group's setting names: "Global" with "FontSize" gives "GlobalFontSize".
    const char* prefix;
    // Written out in full because it does not follow from the prefix by one rule: "Global" has
    // "GlobalTextAlign", but "HeaderText" has "HeaderTextAlign".
    const char* alignKey;
    int size;
    int weight;
    const char* face;
    // Whether values out of range are replaced on reading; the table heading is the one group that
    // passes them on as stored.
    bool clamp;
};

static const TextGroup kGlobal{"Global", "GlobalTextAlign", 12, 400, "MS Gothic", true};
static const TextGroup kCompanyName{"CompanyName", "CompanyNameTextAlign", 13, 700, "MS Gothic", true};
static const TextGroup kInvoiceTitle{"InvoiceTitle", "InvoiceTitleTextAlign", 13, 700, "MS Gothic", true};
static const TextGroup kOtherText{"OtherText", "OtherTextAlign", 12, 400, "MS Gothic", true};
static const TextGroup kHeaderText{"HeaderText", "HeaderTextAlign", 11, 700, "MS Gothic", true};
static const TextGroup kTableHeading{"TableHeadingText", "TableHeadingTextAlign", 12, 700, "Helvetica", false};

// The size, weight and face of the group stand in for settings the record lacks. The colour number
// is looked up in the loaded table.
static void ReadGroup(const TemplateRecord& record, const TextGroup& group, TemplateTextAttributes& out) {
    char key[64];
    snprintf(key, sizeof key, "%sFontSize", group.prefix);
    out.fontSize = record.GetInt(key, group.size);
    snprintf(key, sizeof key, "%sFontWeight", group.prefix);
    out.weight = record.GetInt(key, group.weight);
    snprintf(key, sizeof key, "%sFontFace", group.prefix);
    record.GetString(key, group.face, out.face);
    snprintf(key, sizeof key, "%sItalic", group.prefix);
    out.italic = record.GetInt(key, 0) != 0;
    snprintf(key, sizeof key, "%sColor", group.prefix);
    out.color = TemplateGetColor(&record, record.GetInt(key, 0));
    int align = record.GetInt(group.alignKey, 0);
    // Unknown alignments become 0; WriteGroup applies the same rule when storing.
    out.alignment = align == 1 || align == 2 ? align : 0;
    if (!group.clamp) return;
    // Replacements for values that are stored but unusable, the same for each clamped group: a
    // company name with a stored size of 0 gets 12, while one with no stored size gets its own 13.
    if (out.fontSize < 1) out.fontSize = 12;
    if (out.weight < 100 || out.weight > 900) out.weight = 400;
    if (!out.face[0]) snprintf(out.face, sizeof out.face, "Helvetica");
}

static void WriteGroup(TemplateRecord& record, const TextGroup& group, const TemplateTextAttributes& in) {
    char key[64];
    snprintf(key, sizeof key, "%sFontSize", group.prefix);
    record.SetInt(key, in.fontSize);
    snprintf(key, sizeof key, "%sFontWeight", group.prefix);
    record.SetInt(key, in.weight);
    snprintf(key, sizeof key, "%sFontFace", group.prefix);
    record.SetString(key, in.face);
    snprintf(key, sizeof key, "%sItalic", group.prefix);
    record.SetString(key, in.italic ? "1" : "0");
    snprintf(key, sizeof key, "%sColor", group.prefix);
    // May add a colour to the record and reload its table, so references into the old table end
    // here.
    TemplateSetColorKey(record, key, in.color);
    record.SetInt(group.alignKey, in.alignment == 1 ? 1 : in.alignment == 2 ? 2 : 0);
}

void TemplateReadGlobalText(const TemplateRecord& r, TemplateTextAttributes& out) { ReadGroup(r, kGlobal, out); }
void TemplateReadCompanyNameText(const TemplateRecord& r, TemplateTextAttributes& out) {
    ReadGroup(r, kCompanyName, out);
}
void TemplateReadInvoiceTitleText(const TemplateRecord& r, TemplateTextAttributes& out) {
    ReadGroup(r, kInvoiceTitle, out);
}
void TemplateReadOtherText(const TemplateRecord& r, TemplateTextAttributes& out) { ReadGroup(r, kOtherText, out); }
void TemplateReadHeaderText(const TemplateRecord& r, TemplateTextAttributes& out) { ReadGroup(r, kHeaderText, out); }
void TemplateReadTableHeadingText(const TemplateRecord& r, TemplateTextAttributes& out) {
    ReadGroup(r, kTableHeading, out);
}

void TemplateReadBodyText(TemplateTextAttributes& out, const TemplateRecord* record) {
    // Without a record there are no settings to read, so a fixed 14 point Helvetica is given.
    if (!record) {
        out = TemplateTextAttributes{};
        out.fontSize = 14;
        snprintf(out.face, sizeof out.face, "Helvetica");
        return;
    }
    // Just the value 1 selects the global group; a missing setting or any other value means the
    // other-text group.
    if (record->GetInt("UseGlobalTextAttributes", 0) == 1)
        TemplateReadGlobalText(*record, out);
    else
        TemplateReadOtherText(*record, out);
}

void TemplateWriteGlobalText(TemplateRecord& r, const TemplateTextAttributes& in) { WriteGroup(r, kGlobal, in); }
void TemplateWriteCompanyNameText(TemplateRecord& r, const TemplateTextAttributes& in) {
    WriteGroup(r, kCompanyName, in);
}
void TemplateWriteInvoiceTitleText(TemplateRecord& r, const TemplateTextAttributes& in) {
    WriteGroup(r, kInvoiceTitle, in);
}
void TemplateWriteHeaderText(TemplateRecord& r, const TemplateTextAttributes& in) { WriteGroup(r, kHeaderText, in); }
void TemplateWriteOtherText(TemplateRecord& r, const TemplateTextAttributes& in) { WriteGroup(r, kOtherText, in); }

// ---- image paths of the business settings

bool TemplateFixImagePath(LRecord& record, const char* key, char* out260, bool repair) {
    // The path is looked up before repair is tested, so out260 is filled in even when the record
    // is to stay as it is. The result says whether the record was changed, not whether a path was
    // found.
    if (!PictureUsablePath(record, key, out260) || !repair) return false;
    char stored[kShortTextSize];
    record.GetString(key, "", stored);
    // An equal path is not written again, which keeps the record unchanged.
    if (strcmp(stored, out260) == 0) return false;
    record.SetString(key, out260);
    return true;
}

bool TemplateFixLogoPath(LRecord& company, char* out260, bool repair) {
    return TemplateFixImagePath(company, "LogoJpeg", out260, repair);
}

// ---- placeholders

void ApplyCommentPlaceholders(LProfile* business, const char* number, int64_t amount, const char* customer,
                              LStringLongTemplate<char>& text) {
    if (!business) return;
    LRecordTable misc;
    misc.OpenFolder(business->dataFolder, "Misc");
    LRecord settings;
    if (!misc.OpenRecord(settings, "Invoice")) return;
    // The replacement has to be switched on in the invoice settings; otherwise the text keeps its
    // placeholders as typed.
    bool replace = settings.GetInt("InvoiceCommentsReplaceText", 0) == 1;
    settings.Reset();
    if (!replace) return;
    text.ReplaceAll("%NUMBER%", number ? number : "");
    char formatted[kShortTextSize];
    business->currencyFormat.FormatAmount(amount, formatted, " ", false);
    text.ReplaceAll("%AMT%", formatted);
    // The customer goes in last, so a customer name that happens to contain %NUMBER% or %AMT% is
    // printed as it is. A null name or number removes its placeholder.
    text.ReplaceAll("%CUSTOMER%", customer ? customer : "");
}

void ApplyInvoiceCommentPlaceholders(LProfile* business, const LRecord& document, LStringLongTemplate<char>& text) {
    char customer[kShortTextSize];
    document.GetString("Customer", "", customer);
    // The document's own id serves as the number, and a document without a total counts as 0.
    ApplyCommentPlaceholders(business, document.GetId(), document.GetInt64("Total", 0), customer, text);
}
