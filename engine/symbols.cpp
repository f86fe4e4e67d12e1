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
    return new (memory) SymbolRecord{nullptr, 0, 0};
}

void SymbolRecord::Free(SymbolRecord* record) {
    free(record);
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

void TTmk::AppendToChain(int table, int bucket, SymbolRecord* record) {
    record->next = nullptr;
    if (tails[table][bucket])
        tails[table][bucket]->next = record;
    else
        tables[table][bucket] = record;
    tails[table][bucket] = record;
    if (table == 3) nameIndex.Add(record);
}

SymbolRecord* TTmk::InsertSymbol(const char* name, uint32_t kind, int32_t value) {
    size_t length = strlen(name);
    SymbolRecord* record = SymbolRecord::Allocate(length);
    if (!record) {
        FatalError(10);
        return nullptr;
    }
    record->kind = kind;
    record->value = value;
    memcpy(record->name(), name, length + 1);
    AppendToChain(3, HashName(name), record);
    return record;
}

void TTmk::DefineLabel() {
    if (condState > 1 || label[0] == '\0') return;
    SymbolRecord* p = FindSymbol(label, kClassLabel);
    if (pass <= 1) {
        if (p) return;
        uint32_t kind = kKindLabel;
        if (sourceMode == kExpandingMacro)
            kind += 0x02000000u + static_cast<uint32_t>(static_cast<uint16_t>(expansionNumber));
        InsertSymbol(label, kind, locationCounter);
        return;
    }
    if (p) {
        if (p->value != locationCounter && KindFlags(p->kind) != 2) RecordError(32, line);
        p->value = locationCounter;
    } else {
        RecordError(40, tokenStart);
    }
}

} // namespace tmk
