#pragma once
// The pictures of the template chooser: a background thread draws one sample invoice in
// every template ("デフォルト" and "カスタム" first, then the stored templates by name,
// case-blind) and keeps each page shrunk to 105 x 140 under the template's name.
//
// The sample lives only in the thread's memory: it is never put in the business's
// temporary storage, where another thread could see or remove it, and it takes no
// draft number (it shows the one the business would give next), so the draft counter
// keeps its value whatever ids other threads or processes take meanwhile.
#include <ctime>

#include "framework/core/LCurrencyFormat.h"
#include "framework/core/LSignalObject.h"
#include "framework/core/LStringShortTemplate.h"
#include "framework/core/LThread.h"
#include "framework/platform/LGuiImage.h"

class LDocumentRecord;
class LProfile;
class LRecord;

// A {next; name} node of a list kept in name order.
struct NamedListNode {
    NamedListNode* next = nullptr;
    char name[kShortTextSize] = {};
};
// Inserts node before the first node whose name is greater ignoring case (over at most
// 260 bytes); equal names go after the ones already there.
void NamedListInsertSorted(NamedListNode** head, NamedListNode* node);

// Fills a document with the sample's texts, seven test lines and the business's default
// tax ("[税金] " at 8 % when the business has none); today is now's date.
void MakeSampleInvoice(LProfile& context, const LRecord& options, LDocumentRecord& invoice, time_t now);

class LTemplatePreviewThread : public LThread {
public:
    struct Entry {
        char name[kShortTextSize] = {};
        LGuiImage image;
    };
    static constexpr int kPictureWidth = 105;
    static constexpr int kPictureHeight = 140;

    // context: the business whose settings the pictures show; it is read when a run
    // is begun, on the caller's thread.
    explicit LTemplatePreviewThread(LProfile* context);
    ~LTemplatePreviewThread() override;

    // Takes the business's folder and money format, then starts a run.
    void Begin();
    // Set when a run has finished; the entries are read after it.
    LSignalObject done;
    Entry* entries = nullptr;
    int count = 0;
    int filled = 0;

    // The clock of the sample's date (tests fix it).
    time_t (*clock)(time_t*) = time;

protected:
    void Run() override;

private:
    friend void TemplatePreviewRenderOne(LTemplatePreviewThread* thread, LDocumentRecord& sample, const char* id,
                                         const char* templateName, const char* displayName);
    LProfile* m_context;
    char m_folder[kShortTextSize] = {};
    LCurrencyFormat m_format{};
    LProfile* m_business = nullptr;  // the run's own context over the same folder
};

// Draws the sample in one template into the next free entry (nothing when all are
// filled).
void TemplatePreviewRenderOne(LTemplatePreviewThread* thread, LDocumentRecord& sample, const char* id,
                              const char* templateName, const char* displayName);
