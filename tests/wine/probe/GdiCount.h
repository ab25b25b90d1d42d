// How many GDI objects another process holds. GetGuiResources answers on
// Windows; Wine only stubs it, so there the process's GDI handle table (the
// PEB's GdiSharedHandleTable, 24-byte entries, a non-zero type marks a live
// object) is read instead.
#pragma once

#include <windows.h>

namespace probe {

// -1 when neither way works.
long GdiObjectCount(HANDLE process);
// GetGuiResources(GR_USEROBJECTS), or -1 where it is not implemented.
long UserObjectCount(HANDLE process);

}  // namespace probe
