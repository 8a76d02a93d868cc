#include "framework/cocoa/LFileDialog.h"

#include <gtk/gtk.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "framework/cocoa/LCocoaKeyHandOver.h"
#include "framework/cocoa/LCocoaWorkArea.h"
#include "framework/cocoa/LMacWindowManager.h"
#include "framework/core/LLeakCheckPause.h"
#include "framework/core/LMainLoop.h"
#include "framework/core/LSystemFolders.h"
#include "framework/gui/LFileDialogFilter.h"
#include "framework/gui/LMainMenuModal.h"
#include "framework/gui/LMessageBox.h"

namespace {

constexpr size_t kPathSize = 260;

std::vector<GtkWindow*> g_choosers;  // nested runs, innermost last

bool IsFolder(const char* path) {
    struct stat st;
    return path && *path && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The owner's window, brought forward first when it is hidden or inactive.
GtkWindow* OwnerWindow(LViewHandle owner) {
    LWindow* window = owner ? LWindow::FromViewHandle(owner) : nullptr;
    if (!window || !window->GetWindowManager()) return nullptr;
    if (!window->IsActive() || !window->IsVisible()) window->Show(true);
    return static_cast<LMacWindowManager*>(window->GetWindowManager())->GetGtkWindow();
}

// Up to the last '/' or '\', exclusive; "/" for a path whose only separator leads it;
// "" without one.
std::string FolderPart(const std::string& path) {
    size_t last = path.find_last_of("/\\");
    if (last == std::string::npos) return "";
    if (last == 0) return "/";
    return path.substr(0, last);
}

std::string LastComponent(const std::string& path) {
    size_t last = path.find_last_of("/\\");
    return last == std::string::npos ? path : path.substr(last + 1);
}

// The extension of the last component without its dot ("" for none; a leading dot
// of a hidden file is no extension).
std::string ExtensionOf(const std::string& path) {
    std::string name = LastComponent(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

std::string TitleOf(const std::string& path) {
    std::string name = LastComponent(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

struct Run {
    int response = GTK_RESPONSE_NONE;
    bool done = false;
};

// The folder a panel starts in when its caller names none that exists: the last one
// chosen in this process, else the user's documents folder (never the working folder).
std::string g_lastFolder;

std::string StartFolder(const std::string& wanted) {
    if (IsFolder(wanted.c_str())) return wanted;
    if (IsFolder(g_lastFolder.c_str())) return g_lastFolder;
    LStringShortTemplate<char> documents;
    LFileGetDocumentsFolder(documents);
    return documents.GetText();
}

// GTK sizes its chooser for a large screen (and grows it again once it is shown): on a
// small one, or a scaled one with fewer points, it ran past the screen's edges with its
// buttons out of reach. Its size is bounded by the room of its content on its owner's
// screen.
void FitChooserToScreen(GtkWindow* dialog) {
    GdkRectangle area = LCocoaContentWorkArea(dialog);
    if (area.width <= 0 || area.height <= 0) return;
    // Never below what the chooser needs: a bound under its minimum would be ignored.
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(GTK_WIDGET(dialog), &minimum, nullptr);
    GdkGeometry bound{};
    bound.max_width = std::max(area.width, minimum.width);
    bound.max_height = std::max(area.height, minimum.height);
    gtk_window_set_geometry_hints(dialog, nullptr, &bound, GDK_HINT_MAX_SIZE);
}

// Each time the chooser is placed or grows, its frame comes whole into the work area.
gboolean KeepChooserOnScreen(GtkWidget* widget, GdkEvent*, gpointer) {
    LCocoaKeepFrameInWorkArea(GTK_WINDOW(widget), true);
    return FALSE;
}

int RunChooser(GtkWidget* dialog) {
    Run run;
    gulong answered = g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, int response, gpointer data) {
                                           Run* r = static_cast<Run*>(data);
                                           r->response = response;
                                           r->done = true;
                                       }),
                                       &run);
    // The close box and Escape answer GTK_RESPONSE_DELETE_EVENT and then, left to GTK,
    // destroy the dialog under the caller, which still reads it: it stays until
    // DestroyChooser.
    gulong kept = g_signal_connect(dialog, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer) -> gboolean {
                                       return TRUE;
                                   }),
                                   nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    FitChooserToScreen(GTK_WINDOW(dialog));
    gulong placed = g_signal_connect(dialog, "configure-event", G_CALLBACK(KeepChooserOnScreen), nullptr);
    g_choosers.push_back(GTK_WINDOW(dialog));
    {
        // The chooser drops blocks of its own while it loads its icons (GIO's type
        // guessing keeps its caches) and lists folders.
        LLeakCheckPause chooserLeaks;
        gtk_widget_show(dialog);
        // The menu is greyed for exactly the run; the one main loop runs nested meanwhile.
        LMainMenuBeginModal();
        while (!run.done) LMainLoopIterate(true);
    }
    LMainMenuEndModal();
    g_choosers.pop_back();
    g_signal_handler_disconnect(dialog, answered);
    g_signal_handler_disconnect(dialog, kept);
    g_signal_handler_disconnect(dialog, placed);
    return run.response;
}

GtkWidget* FindChooserWidget(GtkWidget* widget) {
    if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) return widget;
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkWidget* found = nullptr;
    for (GList* c = children; c && !found; c = c->next) found = FindChooserWidget(GTK_WIDGET(c->data));
    g_list_free(children);
    return found;
}

// GTK's chooser starts short timers of its own (after its name field changes, while it
// lists a folder) and leaves them running when the chooser is destroyed; fired on the
// destroyed chooser they read views that are gone. So a finished chooser is hidden and
// destroyed only once nothing on the loop points at it any more, or after a bound in
// case a source of its own never ends.
void DestroyChooser(GtkWidget* dialog) {
    LCocoaHandKeysToOwner(GTK_WINDOW(dialog));
    gtk_widget_hide(dialog);
    if (GtkWidget* chooser = FindChooserWidget(dialog)) {
        LLeakCheckPause chooserLeaks;  // its timers drop blocks as its run did
        bool late = false;
        guint bound = g_timeout_add(
            1000,
            [](gpointer data) -> gboolean {
                *static_cast<bool*>(data) = true;
                return G_SOURCE_REMOVE;
            },
            &late);
        while (!late && g_main_context_find_source_by_user_data(nullptr, chooser)) LMainLoopIterate(true);
        if (!late) g_source_remove(bound);
    }
    gtk_widget_destroy(dialog);
}

GtkWidget* NewChooser(const char* title, LViewHandle owner, GtkFileChooserAction action, const char* accept) {
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title ? title : "", OwnerWindow(owner), action, "キャンセル",
                                                    GTK_RESPONSE_CANCEL, accept, GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), TRUE);
    return dialog;
}

gboolean MatchesGroup(const GtkFileFilterInfo* info, gpointer data) {
    const auto* extensions = static_cast<const std::vector<std::string>*>(data);
    std::string extension = ExtensionOf(info->filename ? info->filename : info->display_name ? info->display_name : "");
    for (const std::string& e : *extensions)
        if (strcasecmp(e.c_str(), extension.c_str()) == 0) return TRUE;
    return FALSE;
}

// The parsed filter as the chooser's file kinds: one filter per group holding exactly
// its own extensions (any case), "*.*" all files. shownGroup is 1-based.
struct Kinds {
    LStringList types, names;
    std::vector<LFileDialogGroupTypes> groups;
    std::vector<GtkFileFilter*> filters;
    int defaultGroup = 0;

    void Parse(const char* filter, const char* defaultExtension) {
        float width = 0;
        LFileDialogParseFilter(types, nullptr, names, defaultExtension, defaultGroup, width, filter, &groups);
    }
    bool Usable() const { return names.GetCount() > 0 && types.GetCount() > 0; }
    void Attach(GtkWidget* dialog, int shownGroup) {
        for (size_t i = 0; i < groups.size(); i++) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, names.Get(i));
            if (groups[i].allFiles) gtk_file_filter_add_pattern(filter, "*");
            else if (!groups[i].extensions.empty())
                gtk_file_filter_add_custom(filter, GtkFileFilterFlags(GTK_FILE_FILTER_FILENAME | GTK_FILE_FILTER_DISPLAY_NAME),
                                           MatchesGroup, new std::vector<std::string>(groups[i].extensions),
                                           [](gpointer data) { delete static_cast<std::vector<std::string>*>(data); });
            gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
            filters.push_back(filter);
        }
        int index = shownGroup < 1 ? 0 : shownGroup - 1;
        if (index >= static_cast<int>(filters.size())) index = 0;
        gtk_file_chooser_set_filter(GTK_FILE_CHOOSER(dialog), filters[static_cast<size_t>(index)]);
    }
    int Chosen(GtkWidget* dialog) const {
        GtkFileFilter* current = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
        for (size_t i = 0; i < filters.size(); i++)
            if (filters[i] == current) return static_cast<int>(i) + 1;
        return 0;
    }
};

std::string ChosenPath(GtkWidget* dialog) {
    gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    std::string path = name ? name : "";
    g_free(name);
    return path;
}

// A path the buffers cannot hold: cutting it would name another file.
bool RefuseLongPath(LViewHandle owner, const std::string& path) {
    if (path.size() < kPathSize) return false;
    LMessageBoxOK(owner, "選択した場所のパスが長すぎるため使えません。もっと短いパスの場所を選択してください。",
                  "パスが長すぎます");
    return true;
}

void CopyPath(char* out, const std::string& path) { memcpy(out, path.c_str(), path.size() + 1); }

enum class Answer { Again, Accept, Cancel };

// 1 choose again, 2 cancel (also Escape), 3 go on.
Answer AskAboutExtension(LViewHandle owner, const std::string& path, const char* defaultExtension, uint64_t typeCount) {
    std::string extension = ExtensionOf(path);
    int answer;
    if (extension.empty()) {
        answer = LMessageBoxThreeButtons(owner, "ファイルに拡張子がありません。再度選択して拡張子を追加しますか？",
                                         "選択したファイルに拡張子がありません", "再度選択する",
                                         "拡張子なしのまま続ける", "キャンセル");
    } else {
        const char* wanted = defaultExtension[0] == '.' ? defaultExtension + 1 : defaultExtension;
        if (typeCount >= 2 || strcasecmp(extension.c_str(), wanted) == 0) return Answer::Accept;
        // Shown as the default extension is written: with or without its dot.
        std::string chosen = (defaultExtension[0] == '.' ? "." : "") + extension;
        LLongString detail, use;
        detail.AppendFormat("拡張子が%sのファイルが選択されましたが、デフォルトの拡張子は%sです。再度選択しますか？",
                            chosen.c_str(), defaultExtension);
        use.AppendFormat("%sを使う", chosen.c_str());
        answer = LMessageBoxThreeButtons(owner, detail.GetText(), "選択したファイルの拡張子が異なります",
                                         "再度選択する", use.GetText(), "キャンセル");
    }
    return answer == 1 ? Answer::Again : answer == 3 ? Answer::Accept : Answer::Cancel;
}

}  // namespace

GtkWindow* LCocoaCurrentFileChooser() { return g_choosers.empty() ? nullptr : g_choosers.back(); }

bool LFileDialogRunSavePanel(LViewHandle owner, char* fileName, const char* title, char* folder, const char* filter,
                             const char* defaultExtension, int* chosenGroup) {
    if (!fileName || !folder) return false;
    const char* extension = defaultExtension ? defaultExtension : "";
    std::string startFolder = folder;
    std::string namePart = fileName;
    if (namePart.find_first_of("/\\") != std::string::npos) startFolder = FolderPart(namePart);

    GtkWidget* dialog = NewChooser(title, owner, GTK_FILE_CHOOSER_ACTION_SAVE, "保存");
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), StartFolder(startFolder).c_str());
    Kinds kinds;
    kinds.Parse(filter, extension);
    if (kinds.Usable()) kinds.Attach(dialog, kinds.defaultGroup);
    std::string proposed = TitleOf(namePart);
    if (proposed.empty()) proposed = "無題";
    if (extension[0]) proposed += (extension[0] == '.' ? "" : ".") + std::string(extension);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), proposed.c_str());
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);

    int response = RunChooser(dialog);
    if (chosenGroup) *chosenGroup = kinds.Usable() ? kinds.Chosen(dialog) : 0;
    std::string path = response == GTK_RESPONSE_ACCEPT ? ChosenPath(dialog) : "";
    DestroyChooser(dialog);
    if (path.empty()) return false;
    if (extension[0]) {
        switch (AskAboutExtension(owner, path, extension, kinds.types.GetCount())) {
        case Answer::Again: return LFileDialogRunSavePanel(owner, fileName, title, folder, filter, defaultExtension, chosenGroup);
        case Answer::Cancel: return false;
        case Answer::Accept: break;
        }
    }
    if (RefuseLongPath(owner, path)) return false;
    CopyPath(fileName, path);
    CopyPath(folder, FolderPart(path));
    g_lastFolder = FolderPart(path);
    return true;
}

bool LFileDialogSave(LViewHandle owner, char* fileName, const char* title, char* folder, const char* filter,
                     const char* defaultExtension) {
    return LFileDialogRunSavePanel(owner, fileName, title, folder, filter, defaultExtension, nullptr);
}

bool LFileDialogSaveFile(LViewHandle owner, char* fileName, const char* title, char* folder, const char* filter,
                         const char* defaultExtension) {
    return LFileDialogRunSavePanel(owner, fileName, title, folder, filter, defaultExtension, nullptr);
}

bool LFileDialogChooseFolder(LViewHandle owner, char* folder, const char* title, bool& allowNewFolders,
                             const char* prompt, const char* startFolder) {
    if (!folder) return false;
    GtkWidget* dialog = NewChooser(title, owner, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, prompt && *prompt ? prompt : "選択");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog), allowNewFolders);
    std::string start = IsFolder(startFolder) ? startFolder : folder;
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), StartFolder(start).c_str());
    int response = RunChooser(dialog);
    std::string path = response == GTK_RESPONSE_ACCEPT ? ChosenPath(dialog) : "";
    DestroyChooser(dialog);
    if (path.empty() || RefuseLongPath(owner, path)) return false;
    CopyPath(folder, path);
    g_lastFolder = path;
    return true;
}

bool ShowFileDialog(LViewHandle parent, char* path, const char* title, char* folder, const char* filter,
                    const char* prompt, int* groupIndex) {
    if (!path) return false;
    GtkWidget* dialog = NewChooser(title, parent, GTK_FILE_CHOOSER_ACTION_OPEN, prompt && *prompt ? prompt : "開く");
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), StartFolder(folder ? folder : "").c_str());
    Kinds kinds;
    kinds.Parse(filter, "");
    if (kinds.Usable()) kinds.Attach(dialog, groupIndex ? *groupIndex : 1);
    int response = RunChooser(dialog);
    int chosenGroup = kinds.Usable() ? kinds.Chosen(dialog) : 0;
    std::string chosen = response == GTK_RESPONSE_ACCEPT ? ChosenPath(dialog) : "";
    DestroyChooser(dialog);
    if (chosen.empty() || RefuseLongPath(parent, chosen)) return false;
    CopyPath(path, chosen);
    g_lastFolder = FolderPart(chosen);
    if (folder && folder != path) CopyPath(folder, FolderPart(chosen));
    if (groupIndex && chosenGroup > 0) *groupIndex = chosenGroup;
    return true;
}

bool ShowChooseFolderDialog(LViewHandle parent, const char* title, const char* startFolder, char* path) {
    if (!path) return false;
    bool allowNewFolders = true;
    char folder[kPathSize] = {};
    if (!LFileDialogChooseFolder(parent, folder, title, allowNewFolders, nullptr, startFolder)) return false;
    CopyPath(path, folder);
    return true;
}

bool ShowFileOrFolderDialog(LViewHandle parent, char* path, const char* title, const char* startFolder,
                            const char* filter, const char* folderButton) {
    if (!path) return false;
    // The open panel with one more button that takes the folder shown instead of a file.
    constexpr int kFolderResponse = 1;
    GtkWidget* dialog = NewChooser(title, parent, GTK_FILE_CHOOSER_ACTION_OPEN, "開く");
    GtkWidget* folder = gtk_dialog_add_button(GTK_DIALOG(dialog), folderButton, kFolderResponse);
    // Left of Cancel: the file's own "開く" stays the last, default button.
    if (GtkWidget* row = gtk_widget_get_parent(folder); row && GTK_IS_BOX(row))
        gtk_box_reorder_child(GTK_BOX(row), folder, 0);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), FALSE);
    if (startFolder && IsFolder(startFolder)) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), startFolder);
    Kinds kinds;
    kinds.Parse(filter, "");
    if (kinds.Usable()) kinds.Attach(dialog, 1);
    int response = RunChooser(dialog);
    std::string chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
        chosen = ChosenPath(dialog);
    } else if (response == kFolderResponse) {
        gchar* shown = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        chosen = shown ? shown : "";
        g_free(shown);
    }
    DestroyChooser(dialog);
    if (chosen.empty() || RefuseLongPath(parent, chosen)) return false;
    CopyPath(path, chosen);
    return true;
}
