/*
 * Puts windows behind the ask, copy and tell hooks of the earlier data's import and runs that
 * import at most once per process. ImportPriorVersionDataOver installs the three functions, sets
 * g_owner for the length of the import and clears it afterwards. The boxes and the progress window
 * read g_owner because the hooks' parameters carry no owner.
 */
#include "app/installwindows/PriorVersionImportWindows.h"

#include "framework/core/LDirTree.h"
#include "framework/gui/LMessageBox.h"
#include "framework/gui/LProgressTask.h"

namespace {

LViewHandle g_owner = 0;

bool Ask(const char* heading, const char* text, bool* dontAskAgain) {
    LMessageBox box(g_owner, text, heading);
    LMessageBox::SetText(box.button1, "インポート");
    LMessageBox::SetText(box.button2, "インポートしない");
    box.showCheckBox = true;
    LMessageBox::SetText(box.checkBoxText, "今後この通知を表示しない");
    // A result other than 1 counts as a refusal; the check box is read whichever way the box
    // ended.
    bool import = box.Run() == 1;
    *dontAskAgain = box.checkBoxState;
    return import;
}

// The copy runs in one step under the progress window: the data folders are small, and
// a half-copied import folder would only be left behind.
class CopyTask : public LProgressTask {
public:
    CopyTask(const char* source, const char* target)
        : LProgressTask("データをインポート"), m_source(source), m_target(target) {}
    int Run() override {
        SetStatusText("フォルダにコピー...", 0);
        BeginIndeterminateProgress();
        LDirCopyTree(m_source, m_target);
        EndIndeterminateProgress();
        // The stop request is looked at once the copy call has returned: a stop makes this 1 and
        // Copy false.
        return IsStopRequested() ? 1 : 0;
    }

private:
    const char* m_source;
    const char* m_target;
};

bool Copy(const char* source, const char* target) {
    CopyTask task(source, target);
    return task.Execute(g_owner) == 0;
}

void Tell(const char* heading, const char* text, bool failure) {
    LMessageBox box(g_owner, text, heading);
    box.style = failure ? kMessageBoxCritical : kMessageBoxInformational;
    box.Run();
}

}  // namespace

PriorVersionImportResult ImportPriorVersionDataOver(LViewHandle owner) {
    static bool done = false;
    if (done) return PriorVersionImportResult::NotAsked;
    // Set before the import runs, so a call made while its windows are open answers NotAsked too.
    done = true;
    PriorVersionImportHooks hooks = PriorVersionImportGetHooks();
    hooks.ask = Ask;
    hooks.copy = Copy;
    hooks.tell = Tell;
    PriorVersionImportSetHooks(hooks);
    g_owner = owner;
    PriorVersionImportResult result = ImportPriorVersionData();
    g_owner = 0;
    return result;
}
