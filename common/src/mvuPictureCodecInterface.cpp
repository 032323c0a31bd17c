// The codec installed for this library's archive streams.
#include "mvuPictureCodecInterface.h"

namespace {
mvuPictureCodecInterface* g_codec = nullptr;
}

void mvuPictureCodecInterface::Install(mvuPictureCodecInterface* codec) { g_codec = codec; }

mvuPictureCodecInterface* mvuPictureCodecInterface::Installed() { return g_codec; }
