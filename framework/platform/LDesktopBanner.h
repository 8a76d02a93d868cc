#pragma once
// One banner on the desktop's notification server (libnotify over the session bus).
// When no server answers, the banner's text goes to the log instead and Show says so.
// Main thread (the server's answers arrive through the GLib main loop).

class LDesktopBannerListener {
public:
    // The banner's "default" action (a click on it).
    virtual void OnBannerClicked() = 0;
    // The server closed it: 1 expired, 2 dismissed by the user, 3 closed by a call,
    // 4 other.
    virtual void OnBannerClosed(int reason) = 0;

protected:
    virtual ~LDesktopBannerListener() = default;
};

class LDesktopBanner {
public:
    LDesktopBanner() = default;
    ~LDesktopBanner() { Close(); }
    LDesktopBanner(const LDesktopBanner&) = delete;
    LDesktopBanner& operator=(const LDesktopBanner&) = delete;

    // Shows the banner (the identifier goes as the hint "x-orvanta-identifier", the
    // subtitle as the body's first line); false when no server took it.
    bool Show(const char* identifier, const char* title, const char* subtitle, const char* text,
              LDesktopBannerListener* listener);
    // Takes the banner off the server; the listener hears nothing more.
    void Close();
    bool IsShown() const { return m_notification != nullptr; }

private:
    void* m_notification = nullptr;  // NotifyNotification
    unsigned long m_closedHandler = 0;
};
