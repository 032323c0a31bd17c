// IStream::CopyTo for every stream class here: read from one, write to the other, in chunks.
#pragma once

#include "com/Stream.h"

namespace com {

// Copies up to `cb` bytes from the current position of `from` to `to`, going on through short reads and
// short writes; stops at the end of `from`. A write that takes nothing gives STG_E_MEDIUMFULL.
HRESULT CopyStreamRange(IStream* from, IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                        ULARGE_INTEGER* pcbWritten);

}  // namespace com
