// The CPU table loader.
#include "tmk.h"

namespace tmk {

void TTmk::LoadCpuTable() {
    SkipToEndOfLine(lineCursor);
}

} // namespace tmk
