// The bare-name index behind FindSymbol must return exactly the record that a walk of the chain returns:
// names with trailers (blank, '|', '^'), instruction entries behind other records of the same name,
// labels local to macro expansions, and searched names that hold such characters themselves.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "tmk.h"

using tmk::SymbolRecord;
using tmk::TTmk;

namespace {

// The lookup rule written out over the chain, as the reference.
SymbolRecord* WalkChain(TTmk& t, const char* name, uint32_t symbolClass) {
    for (SymbolRecord* r = t.tables[3][t.HashName(name)]; r; r = r->next) {
        if (TTmk::CompareName(name, r->name()) != 0) continue;
        uint32_t recordClass = r->kind & tmk::kClassMask;
        if (symbolClass != 0 && recordClass != symbolClass) continue;
        if (t.sourceMode == tmk::kExpandingMacro && recordClass == tmk::kClassLabel) {
            uint32_t owner = r->kind & 0xFFFF;
            if (owner != 0 && owner != static_cast<uint32_t>(t.expansionNumber)) continue;
        }
        return r;
    }
    return nullptr;
}

TEST(NameIndex, LookupsGiveTheRecordOfTheChainWalk) {
    TTmk t;
    std::mt19937 rng(7);
    const char* bases[] = {"LD", "L", "LDA", "A", "X1", "X", "NOP", "L1", "L12", ""};
    const char* trailers[] = {"", " A,|1", "|2", "^3", "\t4", " ", "1", "B"};
    const uint32_t kinds[] = {tmk::kKindLabel,          tmk::kKindRedefinable + 1,  tmk::kKindRedefinable + 2,
                              tmk::kKindDirective,      tmk::kClassInstruction | 2, tmk::kKindMacro,
                              tmk::kKindOperatorKeyword};
    for (int i = 0; i < 3000; ++i) {
        std::string name = std::string(bases[rng() % 10]) + trailers[rng() % 8];
        if (rng() % 4 == 0) name += std::to_string(rng() % 50);
        ASSERT_NE(t.InsertSymbol(name.c_str(), kinds[rng() % 7], i), nullptr);
    }
    std::vector<std::string> searched;
    for (const char* b : bases)
        for (const char* tr : trailers)
            for (int k = 0; k < 3; ++k)
                searched.push_back(std::string(b) + tr + (k ? std::to_string(k * 7) : ""));
    const uint32_t classes[] = {0,
                                tmk::kClassDirective,
                                tmk::kClassInstruction,
                                tmk::kClassMacro,
                                tmk::kClassLabel,
                                tmk::kClassOperator};
    for (int mode : {0, 3})
        for (int16_t expansion : {0, 1, 2, 3}) {
            t.sourceMode = static_cast<int16_t>(mode);
            t.expansionNumber = expansion;
            for (const std::string& s : searched)
                for (uint32_t c : classes)
                    ASSERT_EQ(t.FindSymbol(s.c_str(), c), WalkChain(t, s.c_str(), c))
                        << "'" << s << "' class " << std::hex << c << " mode " << mode << " expansion "
                        << expansion;
        }
    // A record shares its name exactly where another record has the same bare name.
    std::map<std::string, int> records;
    auto bare = [](const SymbolRecord* r) {
        return std::string(r->name(), tmk::NameIndex::BareLength(r->name()));
    };
    for (SymbolRecord* chain : t.tables[3])
        for (SymbolRecord* r = chain; r; r = r->next)
            ++records[bare(r)];
    for (SymbolRecord* chain : t.tables[3])
        for (SymbolRecord* r = chain; r; r = r->next)
            ASSERT_EQ(r->sharesName, records[bare(r)] > 1) << "'" << r->name() << "'";
}

} // namespace
