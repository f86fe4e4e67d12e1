// The symbol table: records, hashing, name comparison, lookup by class and label definition.
#include <cstdlib>
#include <cstring>
#include <new>

#include "tmk.h"

namespace tmk {

namespace {

// A stored name ends for comparison and hashing at white space, '|' or '^': an instruction entry's
// operand pattern follows its mnemonic that way.
inline bool EndsName(unsigned char c) {
    return NameIndex::EndsName(c);
}

} // namespace

SymbolRecord* SymbolRecord::Allocate(size_t nameRoom, size_t extraBytes) {
    void* memory = calloc(1, sizeof(SymbolRecord) + nameRoom + 1 + extraBytes);
    if (!memory) return nullptr;
    return new (memory) SymbolRecord{nullptr, 0, 0, false, false};
}

void SymbolRecord::Free(SymbolRecord* record) {
    if (record && !record->inArena) free(record);
}

// A zero-filled block of `bytes` (header included) behind `previous`; null when memory is exhausted.
RecordArena::Block* RecordArena::NewBlock(size_t bytes, Block* previous) {
    void* memory = AllocateLarge(bytes, true);
    if (!memory) return nullptr;
    return new (memory) Block{previous};
}

SymbolRecord* RecordArena::Allocate(size_t nameRoom, size_t extraBytes) {
    constexpr size_t kAlign = alignof(SymbolRecord);
    constexpr size_t kHeader = (sizeof(Block) + kAlign - 1) / kAlign * kAlign;
    // Names and opcode bytes are a line long at most: this only keeps the sum below from overflowing.
    if (nameRoom > kFirstBlockBytes || extraBytes > kFirstBlockBytes) return nullptr;
    size_t bytes = (sizeof(SymbolRecord) + nameRoom + 1 + extraBytes + kAlign - 1) / kAlign * kAlign;
    if (bytes > kFirstBlockBytes / 4) {
        // A large record would waste much of a block: it gets one of its own, kept behind the last block
        // so that the room left there is still given out.
        Block* own = NewBlock(kHeader + bytes, last ? last->previous : nullptr);
        if (!own) return nullptr;
        if (last)
            last->previous = own;
        else
            last = own;
        return new (reinterpret_cast<char*>(own) + kHeader) SymbolRecord{nullptr, 0, 0, true, false};
    }
    if (bytes > left) {
        Block* block = NewBlock(nextBlockBytes, last);
        if (!block) return nullptr;
        last = block;
        unused = reinterpret_cast<char*>(block) + kHeader;
        left = nextBlockBytes - kHeader;
        if (nextBlockBytes < kHugePageBytes) nextBlockBytes *= 2;
    }
    SymbolRecord* record = new (unused) SymbolRecord{nullptr, 0, 0, true, false};
    unused += bytes;
    left -= bytes;
    return record;
}

RecordArena::~RecordArena() {
    while (last) {
        Block* previous = last->previous;
        FreeLarge(last);
        last = previous;
    }
}

int TTmk::HashName(const char* name) const {
    int h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); !EndsName(*p); ++p)
        h = hashPerm[h ^ *p];
    return h;
}

int TTmk::CompareName(const char* searched, const char* stored) {
    const unsigned char* s = reinterpret_cast<const unsigned char*>(searched);
    const unsigned char* t = reinterpret_cast<const unsigned char*>(stored);
    while (*s && *s == *t) {
        ++s;
        ++t;
    }
    if (*s == *t) return 0;
    if (*s == '\0' && EndsName(*t)) return 0;
    return static_cast<int>(*s) - static_cast<int>(*t);
}

// Whether a record whose name matched is the result of a lookup for this class.
bool TTmk::IsLookupResult(const SymbolRecord* r, uint32_t symbolClass) const {
    uint32_t recordClass = r->kind & kClassMask;
    if (symbolClass != 0 && recordClass != symbolClass) return false;
    // Inside an expansion, labels local to another expansion are invisible.
    if (sourceMode == kExpandingMacro && recordClass == kClassLabel) {
        uint32_t owner = r->kind & 0xFFFF;
        if (owner != 0 && owner != static_cast<uint16_t>(expansionNumber)) return false;
    }
    return true;
}

TTmk::NameLookup TTmk::LookUpName(const char* name) const {
    size_t length = NameIndex::BareLength(name);
    if (name[length] != '\0') return {name, false, nullptr};
    return LookUpName(name, length);
}

// A searched name with a blank, '|' or '^' inside compares past a stored bare name: walk the chain
// (and every name, should the index have run out of memory).
SymbolRecord* TTmk::FindInChain(const char* name, uint32_t symbolClass) {
    for (SymbolRecord* r = tables[3][HashName(name)]; r; r = r->next)
        if (CompareName(name, r->name()) == 0 && IsLookupResult(r, symbolClass)) return r;
    return nullptr;
}

SymbolRecord* TTmk::FindSymbol(const char* name, uint32_t symbolClass) {
    return FindSymbol(LookUpName(name), symbolClass);
}

namespace {

void Link(SymbolRecord*& head, SymbolRecord*& tail, SymbolRecord* record) {
    record->next = nullptr;
    if (tail)
        tail->next = record;
    else
        head = record;
    tail = record;
}

// A record for the first `length` characters of `name`; null when memory is exhausted.
SymbolRecord* NewRecord(RecordArena& arena, const char* name, size_t length, uint32_t kind, int32_t value) {
    SymbolRecord* record = arena.Allocate(length);
    if (!record) return nullptr;
    record->kind = kind;
    record->value = value;
    memcpy(record->name(), name, length);
    record->name()[length] = '\0';
    return record;
}

} // namespace

void TTmk::AppendToChain(int table, int bucket, SymbolRecord* record) {
    Link(tables[table][bucket], tails[table][bucket], record);
    if (table == 3) nameIndex.Add(record);
}

SymbolRecord* TTmk::InsertSymbol(const char* name, uint32_t kind, int32_t value) {
    SymbolRecord* record = NewRecord(recordArena, name, strlen(name), kind, value);
    if (!record) {
        FatalError(10);
        return nullptr;
    }
    AppendToChain(3, HashName(name), record);
    return record;
}

SymbolRecord* TTmk::InsertSymbol(const char* name, size_t length, const NameIndex::Place& place,
                                 uint32_t kind, int32_t value) {
    SymbolRecord* record = NewRecord(recordArena, name, length, kind, value);
    if (!record) {
        FatalError(10);
        return nullptr;
    }
    int bucket = HashName(name);
    Link(tables[3][bucket], tails[3][bucket], record);
    nameIndex.Add(record, length, place);
    return record;
}

namespace {

// The record the first pass defined at this point of the pass, where looking the label up would find
// it: the name is the label's, it has no other record (the name index keeps sharesName), it is a label
// of no expansion, and no expansion is read (whose lookups see labels local to it). A pass that takes
// other lines than the first (a condition on a forward reference) meets another name and looks it up.
SymbolRecord* DefinedBefore(TTmk& t) {
    size_t k = t.nextDefinedLabel++;
    if (k >= t.definedLabels.size()) return nullptr;
    SymbolRecord* r = t.definedLabels[k];
    if (!r || r->sharesName || r->kind != kKindLabel || t.sourceMode == kExpandingMacro ||
        !t.nameIndex.Usable())
        return nullptr;
    const char* name = r->name();
    return strncmp(name, t.label, t.labelLength) == 0 && name[t.labelLength] == '\0' ? r : nullptr;
}

// DefineLabel for a line that has a label to define. Apart, so that the many lines without one (every
// instruction line asks) return before any of its work.
[[gnu::noinline]] void Define(TTmk& t) {
    SymbolRecord* p = t.pass >= 2 ? DefinedBefore(t) : nullptr;
    if (p) t.lineDefined = t.nextDefinedLabel; // for a run the pass may note
    if (!p) {
        // The label, a bare name, is hashed and probed once for the lookup and the record a first pass
        // adds.
        NameIndex::Place place = {0, NameIndex::kNoCell};
        TTmk::NameLookup name = {t.label, false, nullptr};
        if (t.nameIndex.Usable()) {
            place = t.nameIndex.PlaceOf(t.label, t.labelLength);
            name = {t.label, true, t.nameIndex.At(place)};
        }
        p = t.FindSymbol(name, kClassLabel);
        if (t.pass <= 1) {
            if (!p) {
                uint32_t kind = kKindLabel;
                if (t.sourceMode == kExpandingMacro)
                    kind += 0x02000000u + static_cast<uint32_t>(static_cast<uint16_t>(t.expansionNumber));
                p = t.InsertSymbol(t.label, t.labelLength, place, kind, t.locationCounter);
            }
            try {
                t.definedLabels.push_back(p);
                t.lineDefined = t.definedLabels.size();
            } catch (const std::bad_alloc&) {
                // Not kept: a later pass looks this label up.
            }
            return;
        }
    }
    if (p) {
        if (p->value != t.locationCounter && KindFlags(p->kind) != 2) {
            if (t.lineError == 0) t.moreErrors = false;
            t.RecordError(32, t.line);
        }
        p->value = t.locationCounter;
    } else {
        // At the start of the line, as its phase error would be: the token read last may be another
        // line's, which would put the column anywhere.
        t.RecordError(40, t.line);
    }
}

} // namespace

void TTmk::DefineLabel() {
    if (condState > 1 || label[0] == '\0') return;
    Define(*this);
}

} // namespace tmk
