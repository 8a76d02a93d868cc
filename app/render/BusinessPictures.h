#pragma once
// The pictures a business prints (its logo and the three stamps) live as copies in the
// shared folder's "Images" (0700, files 0600), so a stored path stays valid when the
// file the user chose moves. Copies never replace another picture: a name taken by
// other bytes gets "-2", "-3" … before its extension. Any thread.
#include <cstddef>

// Copies source into Images and gives the copy's full path (4096 bytes). A name that is
// free, or that already holds the same bytes, is kept. False, with out empty, when the
// source cannot be read or the copy cannot be made.
bool CopyPictureIntoImages(const char* source, char* out4096);

// Whether path lies directly in Images and names a logo ("Misc"/"Company" "LogoJpeg")
// or stamp ("Misc"/"Invoice" "LeftStampPath", "MiddleStampPath", "RightStampPath") of
// any business.
bool PictureInUseByAnyBusiness(const char* path);
// Deletes path when it lies directly in Images and no business names it; true when it
// was deleted.
bool RemovePictureIfUnused(const char* path);
