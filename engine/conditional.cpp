// Conditional assembly: IF, ELSE and ENDI, nested up to seven levels.
#include "tmk.h"

namespace tmk {

namespace {
constexpr int16_t kFalseBranch = 4;
}

// IF expression
void TTmk::DoIf() {
    ++ifDepth;
    if (ifDepth > kMaxIfDepth) {
        ifDepth = kMaxIfDepth; // the saved states stay within their stack
        FatalError(4);
        return;
    }
    if (label[0] != '\0') RecordError(29, line);
    int32_t value = EvaluateExpression(lineCursor);
    listAddress = static_cast<uint32_t>(value);
    equLine = kOn;
    if (expressionError) {
        // A condition that cannot be decided asks for another pass and counts as false.
        RecordError(32, line);
        value = 0;
    }
    ifStack[ifDepth] = condState;
    condStateNext = condState;
    if (!(condState & kFalseBranch) && value == 0)
        condStateNext = static_cast<int16_t>(condStateNext | kFalseBranch);
}

// ELSE
void TTmk::DoElse() {
    if (label[0] != '\0') RecordError(29, line);
    condStateNext = condState;
    if (ifDepth == 0) {
        RecordError(38, line);
    } else if (!(ifStack[ifDepth] & kFalseBranch)) {
        condStateNext = static_cast<int16_t>(condStateNext ^ kFalseBranch);
    }
    condState = 127;
}

// ENDI
void TTmk::DoEndi() {
    if (ifDepth != 0) {
        condStateNext = ifStack[ifDepth];
        --ifDepth;
    } else {
        RecordError(38, line);
    }
    if (label[0] != '\0') RecordError(29, line);
    condState = 127;
}

} // namespace tmk
