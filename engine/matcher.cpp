// Instruction matching and encoding.
#include "tmk.h"

namespace tmk {

void TTmk::MatchInstruction() {
    DefineLabel();
    SkipToEndOfLine(lineCursor);
}

} // namespace tmk
