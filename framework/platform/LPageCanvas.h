#pragma once
// The page-drawing object that renderers draw on: a paint context and a page size.
// Its first operations match those of a painted control, so one drawing routine
// serves a control, a bitmap, a printer page and a PDF page. A canvas and its paint
// context belong to the thread that renders.
#include "framework/platform/LPaintContext.h"

class LPageCanvas {
public:
    LPageCanvas() = default;
    virtual ~LPageCanvas() = default;
    LPageCanvas(const LPageCanvas&) = delete;
    LPageCanvas& operator=(const LPageCanvas&) = delete;

    virtual int GetOriginX() { return originX; }
    virtual int GetOriginY() { return originY; }
    virtual void ScaleToFit(LPaintContext* context, float* px, float* py, int mode, float w, float h) {
        context->ScaleToFit(px, py, mode, w, h);
    }
    virtual void ScaleLogicalSize(LPaintContext* context, int logicalWidth, int logicalHeight, float* px, float* py,
                                  int mode) {
        context->ScaleLogicalSize(width, height, logicalWidth, logicalHeight, px, py, mode);
    }
    virtual void GetDeviceScale(LPaintContext* context, float* sx, float* sy) { context->GetDeviceScale(sx, sy); }

    LPaintContext* GetPaintContext() { return &paintContext; }

    int width = 0;   // the page or printable area in canvas units
    int height = 0;
    int originX = 0;
    int originY = 0;
    LPaintContext paintContext;
};
