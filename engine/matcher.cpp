// Instruction matching and encoding: a text-pattern matcher driven by the loaded CPU table.
//
//   instruction text: mnemonic { literal | '|' form-key [ '-' form-key ] }
//   form text:        { literal | '{' field-key any-character }
//   field text:       value , minimum , maximum
//                   | '@' list-key , minimum , maximum        (one name of a list: its index)
//                   | '@&' list-key , minimum , maximum       (names of a list: a mask of their indexes)
//
// Entries and forms are tried in table order and the first that matches the whole line wins; errors of
// failed attempts are weighed by EndAttempt. Nothing here allocates.
#include <cstring>

#include "tmk.h"

namespace tmk {

namespace {

constexpr int kMaxKey = 32767;
constexpr int kListItems = 32; // items 0 to 31 of a list operand count

inline int ByteCount(const SymbolRecord* r) {
    return static_cast<int>(r->kind & 0xFF);
}
inline const uint8_t* OpcodeBytes(const SymbolRecord* r) {
    const char* name = r->name();
    return reinterpret_cast<const uint8_t*>(name + strlen(name) + 1);
}

// The first record of a numbered table (sections 1 and 2) whose key equals `key`.
const SymbolRecord* FindKeyed(SymbolRecord* const* table, int64_t key) {
    if (key < 0 || key > kMaxKey) return nullptr;
    for (const SymbolRecord* r = table[key % 256]; r; r = r->next)
        if (static_cast<uint32_t>(r->value) >> 16 == static_cast<uint32_t>(key)) return r;
    return nullptr;
}

inline int Fold(int c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// Difference of two compared characters; never 0 at the end of a text, so that no loop can stand still.
inline int16_t Difference(int source, int pattern) {
    if (source == pattern && pattern != '\0') return 0;
    return static_cast<int16_t>(source != pattern ? source - pattern : 1);
}

class Matcher {
  public:
    explicit Matcher(TTmk& tmk) : t(tmk) {}
    void Run();

  private:
    TTmk& t;
    Cursor pattern = {};
    const uint8_t* bytes = nullptr; // opcode bytes of the candidate
    int n = 0;
    const SymbolRecord* form = nullptr;
    Cursor formText = {};
    int c = 0; // byte count of the form tried last
    bool success = false;
    bool abandoned = false; // the table is defective: matching stops at once

    bool TryCandidate(const SymbolRecord* candidate);
    void Group();
    void Operand();
    bool SearchName(const SymbolRecord* list, int& index);
    int32_t EvaluateField(Cursor& field);
    void Insert(int position, int width, int32_t value);
    void Clear(int count);
    bool ReadKey(Cursor& text, int64_t& key);
    void Defective();
    bool SourceAtEnd() const { return *t.lineCursor.current == '\n'; }
};

void Matcher::Clear(int count) {
    for (int i = 0; i < count && i < kCodeCells; ++i)
        t.codeBytes[i] = 0;
    t.codeCount = static_cast<int16_t>(count);
}

// A group or marker that names no entry, or a key that is not a number: the table cannot be followed.
// In skipped text the line assembles nothing, so the match is only given up there.
void Matcher::Defective() {
    abandoned = true;
    t.separator = ',';
    t.fieldCursor = nullptr;
    if (!(t.condState & 6)) t.FatalError(6);
}

bool Matcher::ReadKey(Cursor& text, int64_t& key) {
    t.tokenPushedBack = kOff;
    const SymbolRecord* token = t.ScanToken(text);
    if (KindType(token->kind) != kTypeValue) {
        Defective();
        return false;
    }
    key = token->value;
    return true;
}

int32_t Matcher::EvaluateField(Cursor& field) {
    t.tokenPushedBack = kOff;
    t.fieldCursor = &field;
    int32_t v = t.EvaluateExpression(field);
    t.fieldCursor = nullptr;
    return v;
}

// ORs the low `width` bits of `value` into bit positions position .. position + width - 1 of the code
// cells read as one big-endian bit string, through a 40-bit window starting at cell position / 8.
void Matcher::Insert(int position, int width, int32_t value) {
    uint32_t shifted = static_cast<uint32_t>(value) << (32 - width);
    int first = position / 8;
    uint64_t window = (static_cast<uint64_t>(shifted) << 8) >> (position % 8);
    for (int j = 0; j < 5; ++j) {
        int cell = first + j;
        if (cell >= kCodeCells) break;
        t.codeBytes[cell] = static_cast<uint16_t>(t.codeBytes[cell] | ((window >> (32 - 8 * j)) & 0xFF));
    }
}

// Tries the names of `list` in order at the source position; on a match the source moves past the name.
bool Matcher::SearchName(const SymbolRecord* list, int& index) {
    Cursor& source = t.lineCursor;
    TTmk::SkipBlanks(source);
    Cursor items = {list->name(), list->name()};
    t.tokenPushedBack = kOff;
    for (int i = 0;; ++i) {
        const SymbolRecord* item = t.ScanToken(items);
        uint32_t type = KindType(item->kind);
        if (type == kTypeEndOfLine) return false;
        if (type == kTypeString) {
            const char* name = item->name();
            const char* s = source.current;
            size_t length = 0;
            if (t.caseSensitive)
                while (name[length] && s[length] == name[length])
                    ++length;
            else
                while (name[length] && Fold(static_cast<unsigned char>(s[length])) ==
                                           Fold(static_cast<unsigned char>(name[length])))
                    ++length;
            if (name[length] == '\0') {
                int after = static_cast<unsigned char>(s[length]);
                if (TTmk::IsWhite(after) || after == ',' ||
                    after == static_cast<unsigned char>(t.separator) || t.separator == '{') {
                    source.current += length;
                    index = i;
                    return true;
                }
            }
        }
        if (KindType(t.ScanToken(items)->kind) == kTypeEndOfLine) return false;
    }
}

// One operand marker of a form, after its '{'.
void Matcher::Operand() {
    Cursor& source = t.lineCursor;
    int64_t key;
    if (!ReadKey(formText, key)) return;
    TTmk::NextChar(formText); // the closing character of the marker, normally '}'
    char next = *formText.current;
    t.separator = next;
    const SymbolRecord* field = FindKeyed(t.tables[1], key);
    if (!field) {
        Defective();
        return;
    }
    int position = (static_cast<uint32_t>(field->value) >> 8) & 0xFF;
    int width = static_cast<uint32_t>(field->value) & 0xFF;
    if (width < 1 || width > 32) {
        Defective();
        return;
    }
    Cursor fieldText = {field->name(), field->name()};
    int first = TTmk::NextChar(fieldText);
    bool nameList = first == '@';
    if (nameList) {
        int ch = TTmk::NextChar(fieldText);
        bool isList = ch == '&';
        if (isList)
            t.operandValue = 0;
        else
            TTmk::BackChar(fieldText, ch);
        int32_t listKey = EvaluateField(fieldText);
        const SymbolRecord* list = t.tables[0][static_cast<uint32_t>(listKey) % 256];
        if (!list) {
            Defective();
            return;
        }
        if (!isList) {
            int index = 0;
            if (!SearchName(list, index)) {
                // No name of the list: the attempt fails here, without range check or comparison.
                t.mismatch = 1;
                t.separator = ',';
                return;
            }
            t.fieldValue = index;
            t.operandValue = index;
        } else {
            const char* afterLast = source.current; // where the operand began, then after each name
            for (;;) {
                const char* searchFrom = source.current;
                int index = 0;
                if (!SearchName(list, index)) {
                    source.current = afterLast;
                    break;
                }
                if (index < kListItems)
                    t.operandValue =
                        static_cast<int32_t>(static_cast<uint32_t>(t.operandValue) + (1u << index));
                afterLast = source.current;
                TTmk::SkipBlanks(source);
                if (*source.current == ',') ++source.current;
                TTmk::SkipBlanks(source);
                if (*source.current == t.separator) break;
                if (source.current == searchFrom) break; // an empty name matched: no progress
            }
            t.fieldValue = t.operandValue;
        }
    } else {
        TTmk::BackChar(fieldText, first);
        t.undefinedInPass1 = kOff;
        t.tokenPushedBack = kOff;
        t.operandValue = t.EvaluateExpression(source);
        // A forward reference of the first pass counts as 0, or as the location counter in fields that
        // are relative to it, which keeps short relative forms in reach.
        if (t.undefinedInPass1 && !strchr(fieldText.current, '$')) t.operandValue = 0;
        if (next != '\0' && KindType(t.token->kind) == kTypeSeparator && source.current > source.start)
            --source.current;
        t.separator = ',';
        t.fieldValue = EvaluateField(fieldText);
    }
    const char* errorAt = source.current > source.start ? source.current - 1 : source.current;
    if (EvaluateField(fieldText) > t.operandValue) t.RecordError(36, errorAt);
    if (EvaluateField(fieldText) < t.operandValue) t.RecordError(36, errorAt);
    if (t.pass >= 2 && t.mismatch == 0 && t.lineError == 0) Insert(position, width, t.fieldValue);
    TTmk::SkipBlanks(source);
    if (*formText.current == '\0' && SourceAtEnd() && t.mismatch == 0 && t.lineError == 0) {
        success = true;
    } else if (!(nameList && next == '{')) {
        int s = TTmk::NextChar(source);
        t.mismatch = Difference(s, TTmk::NextChar(formText));
    }
    t.separator = ',';
}

// An operand group of the instruction text, after its '|': tries the forms of the key range in order at
// the same source position.
void Matcher::Group() {
    Cursor& source = t.lineCursor;
    const char* remembered = source.current;
    int64_t firstKey, lastKey;
    if (!ReadKey(pattern, firstKey)) return;
    int ch = TTmk::NextChar(pattern);
    if (ch == '-') {
        if (!ReadKey(pattern, lastKey)) return;
    } else {
        TTmk::BackChar(pattern, ch);
        lastKey = firstKey;
    }
    for (int64_t key = firstKey;; ++key) {
        t.EndAttempt();
        form = FindKeyed(t.tables[2], key);
        if (!form) {
            Defective();
            return;
        }
        formText = {form->name(), form->name()};
        c = ByteCount(form);
        Clear(n > c ? n : c);
        do {
            int C = TTmk::NextChar(formText);
            if (C == '{') {
                Operand();
                if (abandoned) return;
            } else {
                TTmk::BackChar(formText, C);
                TTmk::SkipBlanks(source);
                if (*formText.current == '\0' && SourceAtEnd() && t.mismatch == 0 && t.lineError == 0) {
                    success = true;
                } else {
                    int s = TTmk::NextChar(source);
                    t.mismatch = Difference(s, TTmk::NextChar(formText));
                }
            }
        } while (!success && t.mismatch == 0);
        if (success) return;
        source.current = remembered;
        if (key >= lastKey) return;
    }
}

bool Matcher::TryCandidate(const SymbolRecord* candidate) {
    Cursor& source = t.lineCursor;
    source.current = t.wordStart;
    t.EndAttempt();
    c = 0;
    form = nullptr;
    pattern = {candidate->name(), candidate->name()};
    n = ByteCount(candidate);
    bytes = OpcodeBytes(candidate);
    Clear(n);
    success = false;
    do {
        TTmk::SkipBlanks(pattern);
        TTmk::SkipBlanks(source);
        int ch = TTmk::NextChar(pattern);
        if (ch == '|') {
            Group();
            if (abandoned) return false;
        } else {
            TTmk::BackChar(pattern, ch);
            if (*pattern.current == '\0' && t.mismatch == 0 && t.lineError == 0 && SourceAtEnd()) {
                success = true;
                form = nullptr; // the whole text matched without a group
            } else {
                int s = TTmk::NextChar(source);
                t.mismatch = Difference(s, TTmk::NextChar(pattern));
            }
        }
        // After a failed group a directly following group is an alternative at the same position.
    } while (!success && (t.mismatch == 0 || (*pattern.current == '|' && c != 0)));
    return success;
}

void Matcher::Run() {
    const SymbolRecord* candidate = t.foundSymbol;
    while (candidate) {
        t.foundSymbol = const_cast<SymbolRecord*>(candidate);
        if (TryCandidate(candidate)) break;
        if (abandoned) break;
        do
            candidate = candidate->next;
        while (candidate && (candidate->kind & kClassMask) != kClassInstruction);
    }
    t.DefineLabel();
    if (abandoned) {
        t.SkipToEndOfLine(t.lineCursor);
        return;
    }
    if (success) {
        int formCount = form ? c : 0;
        if (t.pass >= 2) {
            for (int i = 0; i < n; ++i)
                t.codeBytes[i] = static_cast<uint16_t>(t.codeBytes[i] | bytes[i]);
            if (form) {
                const uint8_t* formBytes = OpcodeBytes(form);
                for (int i = 0; i < formCount; ++i)
                    t.codeBytes[i] = static_cast<uint16_t>(t.codeBytes[i] | formBytes[i]);
            }
        }
        t.codeCount = static_cast<int16_t>(n > formCount ? n : formCount);
    } else {
        if (t.bestError > t.lineError) {
            t.lineError = t.bestError;
            t.lineErrorColumn = t.bestErrorColumn;
        }
        if (t.lineError == 0) {
            const char* at = t.lineCursor.current - t.line >= 2 ? t.lineCursor.current - 2 : t.line;
            t.RecordError(33, at);
        }
    }
    t.SkipToEndOfLine(t.lineCursor);
}

} // namespace

void TTmk::MatchInstruction() {
    Matcher matcher(*this);
    matcher.Run();
}

} // namespace tmk
