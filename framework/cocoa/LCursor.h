#pragma once
// The mouse cursor of the whole program: it is shown over every window of the program.
// Cursors made from resource images live in a cache for the rest of the run. Main
// thread only.

// The cursor of resource id: the file "<resource folder>/cur/<id>.cur" is preferred as
// the image, then the other named images of that id. With x or y negative the hot spot
// comes from that cursor file, else the image's centre; otherwise (x, y). A cached
// cursor is reused whatever x and y; an id without image sets nothing and is not cached.
void LCursorSetById(int id, int x, int y);
// The system's arrow.
void LCursorShowArrow();
