#pragma once
// Font handle of the framework. Fonts are described in pixels by their callers
// (a font 17 pixels high) and made at point sizes: the point size is the pixel
// height divided by LGuiFontGetHeightPerPoint. Canvas units are points (72 per inch).
// A font value may be used on any thread; each thread draws with its own copy.
typedef struct _PangoFontDescription PangoFontDescription;

// The system font's point size.
constexpr float kSystemFontSize = 13.0f;

class LGuiFont {
public:
    // The system font at the system font size rounded to whole pixels.
    LGuiFont();
    // A font of a family, height in pixels; weight 100..900 (0: none).
    LGuiFont(float heightPixels, int weight, int unused, bool underline, bool italic, const char* family,
             bool strikeOut);
    LGuiFont(const LGuiFont& other);
    LGuiFont& operator=(const LGuiFont& other);
    ~LGuiFont();

    // Interface: the font of a pixel height with bold, underline, italic and strike-out
    // switches, as a caller that measures in pixels asks for it.
    void InitWithBoldFlag(float heightPixels, bool bold, bool underline, bool italic, const char* family,
                          bool strikeOut);
    // Makes the font; a null, empty, ".AppleSystemUIFont" or unknown family gives the
    // system font (systemFont set). Returns true when the family itself was found.
    bool Create(const char* family, bool bold, bool italic, int weight, float pointSize);
    void SetBold(bool bold);
    // The same face at another size (no change for a size of 0 or less).
    void SetPointSize(float pointSize);
    void Assign(const LGuiFont& source);
    void Release();

    bool HasFont() const { return m_description != nullptr; }
    float GetPointSize() const;
    bool IsBold() const;
    bool IsItalic() const;
    const PangoFontDescription* GetDescription() const { return m_description; }

    bool systemFont = true;
    bool underline = false;
    bool strikeOut = false;

private:
    PangoFontDescription* m_description = nullptr;
};

// Line height of the system font per point of its size; measured once per process.
float LGuiFontGetHeightPerPoint();
// Average character width and line height of the system font, in points.
void LGuiFontGetSystemCharSize(float* width, float* height);
