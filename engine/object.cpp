// Object file formats.
#include "tmk.h"

namespace tmk {

void TTmk::EmitLineBytes() {
    for (int i = 0; i < codeCount; ++i)
        checksum += codeBytes[i];
}
void TTmk::SetObjectAddress(uint32_t) {}
void TTmk::WriteRecord(bool) {}
void TTmk::EndObjectFile() {
    if (fclose(objectStream) != 0) FatalError(2);
    objectStream = nullptr;
}
bool TTmk::RestartObjectFile() {
    rewind(objectStream);
    return fflush(objectStream) == 0;
}
void TTmk::DoHex() {
    SkipToEndOfLine(lineCursor);
}
void TTmk::DoHof() {
    SkipToEndOfLine(lineCursor);
}

} // namespace tmk
