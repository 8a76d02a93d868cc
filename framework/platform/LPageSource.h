#pragma once
// A document that can be printed: it may adjust or refuse the page setup, then
// draws all its pages, beginning and ending each through the canvas.
struct LPageSetup;
class LPrinterPageCanvas;
class LWindow;

class LPageSource {
public:
    virtual ~LPageSource() = default;
    virtual bool OnPageSetup(LWindow* parent, LPageSetup* setup) { return true; }
    virtual void RenderPages(LPrinterPageCanvas* canvas) = 0;
};
