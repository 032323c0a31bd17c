// The two image helpers every deliverable shares: find a GDI+ encoder by MIME type, and load an image into
// memory without keeping its file open (the host rewrites its screenshot files while we hold pictures).
#pragma once

#include "base/CString.h"
#include "com/Unknown.h"
#include "ui/draw/Gdiplus.h"

// Index of the first encoder whose MIME type equals `mimeType` exactly, its class id copied out; -1 when
// there is none or the list cannot be had.
int mvuGetEncoderClsid(const CString& mimeType, CLSID* clsid);

// A new opaque 32-bit ARGB copy of the image file, owned by the caller; null when it cannot be loaded.
Gdiplus::Bitmap* mvuLoadBitmapCopy(const CString& path);
