#pragma once
// Loading an image file into a pixel image: the decoder is picked by the file's
// extension (compared lower-cased), progress and messages go through the monitor.
#include "framework/core/LStringShortTemplate.h"

class LPixelImage;
class LTaskMonitor;
struct LImageDecodeRequest;

// Asked with (type code, 2) before the file is opened; false refuses the type.
typedef bool (*LImageTypeFilter)(int typeCode, int purpose);

struct LPixelImageLoadRequest {
    LStringShortTemplate<char> path;
    unsigned lockTimeoutMs = 3000;
    LImageTypeFilter typeFilter = nullptr;
    LPixelImage* target = nullptr;
    int bitsPerPixel = 0;  // out
};

// The type code of a path's extension, -1 when none is known.
int LImageTypeFromPath(const char* path);
// Runs the decoder of request.typeCode; 2 for codes without one (no message).
int LImageDecodeByType(LTaskMonitor& monitor, LImageDecodeRequest& request);
// 0 done, 1 stopped, 2 failed (the reason shown through the monitor's message).
int LPixelImageLoadFileWithMonitor(LPixelImageLoadRequest& request, LTaskMonitor& monitor);
// The same with a monitor that never stops and no type filter.
int LPixelImageLoadFile(LPixelImage& target, const char* path, unsigned lockTimeoutMs);
