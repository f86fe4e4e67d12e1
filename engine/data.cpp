// Data definition directives.
#include "tmk.h"

namespace tmk {

void TTmk::DoIntegerList(int) {
    SkipToEndOfLine(lineCursor);
}
void TTmk::DoDfb() {
    SkipToEndOfLine(lineCursor);
}
void TTmk::DoFloatList(int) {
    SkipToEndOfLine(lineCursor);
}
void TTmk::DoDfs() {
    SkipToEndOfLine(lineCursor);
}
void TTmk::DoFill() {
    SkipToEndOfLine(lineCursor);
}
void TTmk::DoAlgn() {
    SkipToEndOfLine(lineCursor);
}

} // namespace tmk
