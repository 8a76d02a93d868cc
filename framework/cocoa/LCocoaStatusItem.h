#pragma once
// The program's item in the desktop's status area: an icon in the system tray, the
// XEmbed tray that owns the screen's _NET_SYSTEM_TRAY_S<n> selection (desktops whose
// status area speaks only StatusNotifierItem show it through their XEmbed bridge, when
// they have one). The icon goes in when a tray is there or comes later; a click on it,
// with either button, reaches the owner's handler. Main thread.
struct _GtkStatusIcon;

class LCocoaStatusItem {
public:
    LCocoaStatusItem() = default;
    ~LCocoaStatusItem();
    LCocoaStatusItem(const LCocoaStatusItem&) = delete;
    LCocoaStatusItem& operator=(const LCocoaStatusItem&) = delete;

    // Offers the icon of image resource imageId with its tip to the status area; false
    // without a display or without the picture.
    bool Show(int imageId, const char* tip, void (*clicked)(void* context), void* context);
    void Remove();
    // Whether a status area shows the item now: then it is a way back to a hidden window.
    bool IsInStatusArea() const;

private:
    static void OnActivate(_GtkStatusIcon*, void* self);
    static void OnPopupMenu(_GtkStatusIcon*, unsigned button, unsigned time, void* self);

    _GtkStatusIcon* m_icon = nullptr;
    void (*m_clicked)(void*) = nullptr;
    void* m_context = nullptr;
};
