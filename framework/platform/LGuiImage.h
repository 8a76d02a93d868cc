#pragma once
// A displayable image held as a cairo image surface (premultiplied ARGB32). Loading and
// setting from a pixel image live here; drawing is the paint context's. The holder owns
// one reference to its surface. One thread at a time.
typedef struct _cairo_surface cairo_surface_t;

enum class LFileTrust;

class LPixelImage;

class LGuiImage {
public:
    static constexpr unsigned kLockBudgetMs = 3000;

    LGuiImage() = default;
    ~LGuiImage();
    LGuiImage(const LGuiImage&) = delete;
    LGuiImage& operator=(const LGuiImage&) = delete;

    // Decodes any file the system decoder reads (its content decides, not its name),
    // flattening transparency onto white. False, with the holder unchanged, when the
    // file cannot be opened, locked within the budget or decoded.
    // Interface: any picture file the user hands over, with a lock budget.
    bool LoadFromFile(const char* path, unsigned lockBudgetMs = kLockBudgetMs);
    // One of the program's own pictures (a logo, a stamp, a template's image in its
    // folder): as LoadFromFile, and only when the file is this user's and its only name.
    // A second name of another file (a record) is never drawn or served as a picture.
    bool LoadOwnFile(const char* path);
    // flags: 1 = ignore alpha. True when the holder then has an image.
    bool SetFromBitmap(const LPixelImage& image, int flags);
    // Size in pixels; false and 0 x 0 without an image.
    bool GetSize(int& width, int& height) const;
    bool HasImage() const { return m_surface != nullptr; }
    void Release();
    // The surface for drawing; the holder keeps its reference.
    cairo_surface_t* GetSurface() const { return m_surface; }

private:
    bool LoadTrusted(const char* path, LFileTrust trust, unsigned lockBudgetMs);

    cairo_surface_t* m_surface = nullptr;
};

// Same layout; JPEG pictures of the templates.
class LGuiJPG : public LGuiImage {};
