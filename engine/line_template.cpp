#include "line_template.h"

#include <algorithm>

#include "tmk.h"

namespace tmk {

bool LineTemplate::Build(const char* line, size_t length, const Read* reads, int readCount,
                         const RawLook* raw, int rawCount, uint16_t operandsFrom, uint64_t same,
                         uint16_t tokenStartAfter) {
    if (readCount < 1 || readCount > ReplayLog::kMaxReads || length == 0 || length > 65535) return false;
    // The distinct spans in the order of the line; a span read twice (by forms with other separators,
    // say) must end where it ended the first time.
    spans = 0;
    for (int i = 0; i < readCount; ++i) {
        const Read& r = reads[i];
        if (r.from < operandsFrom || r.to <= r.from || r.end < r.to || r.end >= length || r.end - r.to > 255)
            return false;
        int k = 0;
        while (k < spans && from[k] != r.from)
            ++k;
        if (k < spans) {
            if (to[k] != r.to) return false;
            continue;
        }
        from[spans] = r.from;
        to[spans] = r.to;
        ++spans;
    }
    // Sorted by position (a handful at most).
    for (int i = 1; i < spans; ++i)
        for (int j = i; j > 0 && from[j] < from[j - 1]; --j) {
            std::swap(from[j], from[j - 1]);
            std::swap(to[j], to[j - 1]);
        }
    for (int k = 0; k < spans; ++k) {
        if (k > 0 && from[k] < to[k - 1]) return false; // overlapping
        for (int p = from[k]; p < to[k]; ++p)
            if (line[p] == '`' || line[p] == '\n') return false;
        fixed[k] = reach[k] = 0;
        whole[k] = false;
    }
    const int last = spans - 1;
    const int newline = static_cast<int>(length) - 1;
    int trimmed = newline;
    while (trimmed > to[last] && TTmk::IsBlank(line[trimmed - 1]))
        --trimmed;
    tailLength = static_cast<uint16_t>(trimmed - to[last]);
    for (int i = 0; i < readCount; ++i) {
        int k = 0;
        while (from[k] != reads[i].from)
            ++k;
        readSpan[i] = static_cast<uint8_t>(k);
        endLength[i] = static_cast<uint8_t>(reads[i].end - reads[i].to);
        if (k == last && (tailLength == 0 ? reads[i].end != newline : reads[i].end > trimmed)) return false;
    }
    // The blanks before the newline have no counterpart.
    auto inBlanks = [&](int p) { return p > trimmed && p < newline; };
    // What was looked at inside the spans; outside them a later line has the same text anyway.
    looks = 0;
    RawLook sames[64];
    int sameCount = 0;
    for (int b = 0; b < 64; ++b)
        if (same >> b & 1) sames[sameCount++] = {nullptr, static_cast<uint16_t>(operandsFrom + b), kSame, 0};
    // The span a look stands in, kNoSpan outside them; its offset there (the position outside them).
    auto spanOf = [&](const RawLook& l, int& offset) {
        int k = 0;
        while (k < spans && !(l.position >= from[k] && l.position < to[k]))
            ++k;
        offset = l.position - (k < spans ? from[k] : 0);
        return k < spans ? k : kNoSpan;
    };
    // How far into each span the attempts compared characters or searched names (a search is made again
    // on a later line, from where it started). One compared equal leads the attempt on to the next: at
    // a span's last character, on past its end, so that the span must be the template's.
    for (int i = 0; i < sameCount + rawCount; ++i) {
        const RawLook& l = i < sameCount ? sames[i] : raw[i - sameCount];
        int offset;
        int k = spanOf(l, offset);
        if (k == kNoSpan) continue;
        const int spanLength = to[k] - from[k];
        if (l.kind == kSame && offset + 1 >= spanLength) whole[k] = true;
        reach[k] = static_cast<uint16_t>(
            std::min(spanLength, std::max<int>(reach[k], offset + (l.kind == kSame ? 2 : 1))));
    }
    // The attempts skip blanks: the characters they compared stand where they stood when those before
    // them, up to the last blank among them, do.
    for (int k = 0; k < spans; ++k) {
        const int spanLength = to[k] - from[k];
        if (!whole[k])
            for (int p = 0; p < reach[k]; ++p)
                if (TTmk::IsBlank(line[from[k] + p])) fixed[k] = static_cast<uint16_t>(p + 1);
        if (whole[k] || fixed[k] == spanLength) {
            whole[k] = true;
            fixed[k] = reach[k] = static_cast<uint16_t>(spanLength);
        }
    }
    for (int i = 0; i < sameCount + rawCount; ++i) {
        const RawLook& l = i < sameCount ? sames[i] : raw[i - sameCount];
        int offset;
        int k = spanOf(l, offset);
        if (k == kNoSpan) {
            if (l.kind != kNoName) continue;
            if (inBlanks(l.position)) return false;
        } else if (l.kind != kNoName && offset < fixed[k]) {
            continue; // a character kept as it stands passes anyway
        }
        bool known = false;
        for (int j = 0; j < looks && !known; ++j)
            known = look[j].span == k && look[j].offset == offset && look[j].kind == l.kind &&
                    look[j].c == l.c && look[j].list == l.list;
        if (known) continue;
        if (looks == kMaxLooks) return false;
        look[looks++] = {l.list, static_cast<uint16_t>(offset), static_cast<uint8_t>(k), l.kind, l.c};
    }
    if (tokenStartAfter >= length || inBlanks(tokenStartAfter)) return false;
    for (int k = 0; k < spans; ++k)
        if (tokenStartAfter > from[k] && tokenStartAfter < to[k]) return false;
    tokenStart = tokenStartAfter;
    text.assign(line, length);
    return true;
}

int LineTemplate::Map(int p, const uint16_t* newFrom, const uint16_t* newTo, int newNewline) const {
    if (spans == 0 || p < from[0]) return p;
    const int newline = static_cast<int>(text.size()) - 1;
    const int trimmed = to[spans - 1] + tailLength;
    if (p == newline) return newNewline;
    if (p > trimmed) return -1;
    for (int k = 0; k < spans; ++k) {
        if (p == from[k]) return newFrom[k];
        if (p < to[k]) return -1;
        if (k + 1 == spans || p < from[k + 1]) return p - to[k] + newTo[k];
    }
    return -1;
}

bool LineTemplate::Passes(const Look& l, char ch) const {
    switch (l.kind) {
    case kSame: return ch == text[from[l.span] + l.offset];
    case kNot: return ch != l.c;
    default: return false;
    }
}

} // namespace tmk
