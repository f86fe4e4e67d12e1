// Object file formats: raw binary, Intel hexadecimal (INT8, INHX8M, INT16) and Motorola S-records.
//
// Bytes go through a 16-byte record buffer that is written as one record when it is full, when the
// output address changes, on HOF and at the end. Every record is formatted into one local buffer and
// written with a single fwrite: this path runs for every byte of every program.
#include <cstring>
#include <strings.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "tmk.h"

namespace tmk {

namespace {

enum ObjectFormat : int16_t {
    kBin8 = 1,
    kBin16 = 2,
    kBin32 = 3,
    kInt8 = 4,
    kInhx8m = 5,
    kInt16 = 6,
    kMot8 = 7,
    kMot16 = 8,
    kMot32 = 9,
};

struct FormatEntry {
    const char* name;
    int16_t format;
    int16_t addressDigits;
    int16_t gapFill;
};

const FormatEntry kFormats[] = {
    {"BIN8", kBin8, 4, kOn},  {"BIN16", kBin16, 6, kOn},    {"BIN32", kBin32, 8, kOn},
    {"INT8", kInt8, 4, kOff}, {"INHX8M", kInhx8m, 4, kOff}, {"INT16", kInt16, 5, kOff},
    {"MOT8", kMot8, 4, kOff}, {"MOT16", kMot16, 6, kOff},   {"MOT32", kMot32, 8, kOff},
};

inline bool IsBinary(int16_t format) {
    return format >= kBin8 && format <= kBin32;
}

inline bool IsMotorola(int16_t format) {
    return format >= kMot8 && format <= kMot32;
}

// One text record being formatted. The longest is an S3 record: 2 + 2 + 8 + 32 + 2 + 2 characters.
struct RecordText {
    char text[64];
    int length = 0;
    unsigned sum = 0;

    void Put(char c) { text[length++] = c; }
    // Two hexadecimal digits of one byte, counted into the record sum.
    void Byte(unsigned value) {
        value &= 0xFFu;
        memcpy(text + length, kHexPairs.pair[value], 2);
        length += 2;
        sum += value;
    }
    // Byte for each of `count` values; the position and the sum are kept in locals, which the loop
    // over a record's data can hold in registers.
    void Bytes(const uint16_t* values, unsigned count) {
#ifdef __SSE2__
        static_assert(kRecordCells == 16);
        if (count == kRecordCells) { // a full record, most of them: all its digits at once
            const __m128i low = _mm_set1_epi16(0xFF);
            __m128i bytes = _mm_packus_epi16(
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)), low),
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 8)), low));
            __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
            sum += static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
            const __m128i nibble = _mm_set1_epi8(0x0F);
            __m128i high = _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble);
            __m128i rest = _mm_and_si128(bytes, nibble);
            // '0' to '9', then 'A' to 'F': 7 more from 10 on.
            auto digits = [](__m128i d) {
                __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_set1_epi8(7));
                return _mm_add_epi8(_mm_add_epi8(d, _mm_set1_epi8('0')), letters);
            };
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text + length),
                             digits(_mm_unpacklo_epi8(high, rest)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(text + length + 16),
                             digits(_mm_unpackhi_epi8(high, rest)));
            length += 32;
            return;
        }
#endif
        int at = length;
        unsigned total = sum;
        for (unsigned i = 0; i < count; ++i, at += 2) {
            unsigned value = values[i] & 0xFFu;
            memcpy(text + at, kHexPairs.pair[value], 2);
            total += value;
        }
        length = at;
        sum = total;
    }
    void End() {
        text[length++] = '\r';
        text[length++] = '\n';
    }
};

// Address bytes of a Motorola record, most significant first: 2, 3 or 4 of them.
int MotorolaAddressBytes(int16_t format) {
    return format == kMot8 ? 2 : format == kMot16 ? 3 : 4;
}

void PutMotorolaHeader(RecordText& r, char type, int16_t format, unsigned dataBytes, uint32_t address) {
    int addressBytes = MotorolaAddressBytes(format);
    r.Put('S');
    r.Put(type);
    r.Byte(dataBytes + static_cast<unsigned>(addressBytes) + 1); // count: address, data, checksum
    for (int i = addressBytes - 1; i >= 0; --i)
        r.Byte(address >> (8 * i));
}

void PutIntelHeader(RecordText& r, unsigned dataBytes, uint32_t address, unsigned type) {
    r.Put(':');
    r.Byte(dataBytes);
    r.Byte(address >> 8);
    r.Byte(address);
    r.Byte(type);
}

} // namespace

namespace {

// The bytes of lines, one after the other, into the checksum and the object file's records.
template <class Cell> void Emit(TTmk& t, const Cell* cells, int count) {
    uint32_t sum = static_cast<uint32_t>(t.checksum);
    if (!t.objectStream) {
        // Nothing is written, but the checksum and the output address follow the same bytes.
        for (int i = 0; i < count; ++i)
            sum += cells[i] & 0xFFu;
        t.checksum = static_cast<int32_t>(sum);
        t.recordAddress += static_cast<uint32_t>(count);
        return;
    }
    // As many as the record buffer holds at a time, in locals; then the full record is written.
    for (int i = 0; i < count;) {
        int room = kRecordCells - t.recordCount;
        int n = count - i < room ? count - i : room;
        uint16_t* into = t.recordBytes + t.recordCount;
        for (int k = 0; k < n; ++k) {
            uint16_t byte = cells[i + k] & 0xFFu;
            sum += byte;
            into[k] = byte;
        }
        i += n;
        t.recordCount = static_cast<uint16_t>(t.recordCount + n);
        while (t.recordCount >= kRecordCells)
            t.WriteRecord(false);
    }
    t.checksum = static_cast<int32_t>(sum);
}

} // namespace

void TTmk::EmitLineBytes() {
    Emit(*this, codeBytes, codeCount);
}

void TTmk::EmitBytes(const uint8_t* bytes, int count) {
    Emit(*this, bytes, count);
}

void TTmk::SetObjectAddress(uint32_t address) {
    if (condState != 0) return;
    uint32_t target = address * static_cast<uint32_t>(wordLength);
    // DFS asks for the fill once, for the very address change it causes.
    bool fillFromStart = dfsGap != kOff;
    dfsGap = kOff;
    if (gapFill != kOff && endOfPass == kOff) {
        uint32_t end = recordAddress + recordCount;
        if (target < end) {
            // Without an object file there is no output to go backwards in.
            if (objectStream) RecordError(39, line);
        } else if (end != 0 || fillFromStart) {
            uint32_t gap = target - end;
            uint8_t fill = static_cast<uint8_t>(fillByte & 0xFF);
            checksum = static_cast<int32_t>(static_cast<uint32_t>(checksum) + gap * fill);
            if (!objectStream) {
                recordAddress += gap;
            } else {
                while (gap > 0 && !ferror(objectStream)) {
                    if (recordCount == 0 && IsBinary(objectFormat) && gap >= kRecordCells) {
                        // Large binary gaps are written in blocks, not through 16-byte records.
                        char block[4096];
                        uint32_t n = gap < sizeof block ? gap : static_cast<uint32_t>(sizeof block);
                        memset(block, fill, n);
                        fwrite(block, 1, n, objectStream);
                        if (ferror(objectStream)) FatalError(2);
                        recordAddress += n;
                        gap -= n;
                        continue;
                    }
                    recordBytes[recordCount++] = fill;
                    --gap;
                    while (recordCount >= kRecordCells)
                        WriteRecord(false);
                }
            }
        }
    }
    while (recordCount > 0)
        WriteRecord(false);
    recordAddress = target;
}

void TTmk::WriteRecord(bool final) {
    if (!objectStream) {
        recordAddress += recordCount;
        recordCount = 0;
        return;
    }
    bool failedBefore = ferror(objectStream) != 0;
    RecordText r;
    unsigned count = recordCount;
    if (final) {
        // The end record: no data, the address set by END.
        if (IsBinary(objectFormat)) return;
        if (IsMotorola(objectFormat)) {
            char type = objectFormat == kMot8 ? '9' : objectFormat == kMot16 ? '8' : '7';
            PutMotorolaHeader(r, type, objectFormat, 0, recordAddress);
            r.Byte(~r.sum);
        } else {
            PutIntelHeader(r, 0, recordAddress, 1);
            r.Byte(0u - r.sum);
        }
        r.End();
        WriteOwned(r.text, static_cast<size_t>(r.length), objectStream);
        if (!failedBefore && ferror(objectStream)) FatalError(2);
        return;
    }
    if (count == 0) return;
    if (IsBinary(objectFormat)) {
        unsigned char raw[kRecordCells];
        for (unsigned i = 0; i < count; ++i)
            raw[i] = static_cast<unsigned char>(recordBytes[i]);
        WriteOwned(reinterpret_cast<const char*>(raw), count, objectStream);
    } else if (IsMotorola(objectFormat)) {
        PutMotorolaHeader(r, static_cast<char>('1' + (objectFormat - kMot8)), objectFormat, count,
                          recordAddress);
        r.Bytes(recordBytes, count);
        r.Byte(~r.sum);
        r.End();
        WriteOwned(r.text, static_cast<size_t>(r.length), objectStream);
    } else {
        if (objectFormat != kInt8 && objectFormat != kInhx8m) {
            uint32_t segment = recordAddress & 0xF0000u;
            if (segment != extendedSegment) {
                // The data stays in the buffer; the caller's loop writes it after this record.
                PutIntelHeader(r, 2, 0, 2);
                r.Byte(segment >> 12);
                r.Byte(0);
                r.Byte(0u - r.sum);
                r.End();
                WriteOwned(r.text, static_cast<size_t>(r.length), objectStream);
                extendedSegment = segment;
                if (!failedBefore && ferror(objectStream)) FatalError(2);
                return;
            }
            // A record never runs past a 64K boundary: readers wrap its offset inside the segment,
            // so the rest follows after the next extended segment record.
            uint32_t room = 0x10000u - (recordAddress & 0xFFFFu);
            if (count > room) count = room;
        }
        PutIntelHeader(r, count, recordAddress, 0);
        if (objectFormat == kInhx8m) {
            // Bytes swapped in pairs; an odd last byte keeps its place as the record's last byte.
            unsigned i = 0;
            for (; i + 1 < count; i += 2) {
                r.Byte(recordBytes[i + 1]);
                r.Byte(recordBytes[i]);
            }
            if (i < count) r.Byte(recordBytes[i]);
        } else {
            r.Bytes(recordBytes, count);
        }
        r.Byte(0u - r.sum);
        r.End();
        WriteOwned(r.text, static_cast<size_t>(r.length), objectStream);
    }
    recordAddress += count;
    recordCount = static_cast<uint16_t>(recordCount - count);
    if (recordCount > 0) memmove(recordBytes, recordBytes + count, recordCount * sizeof recordBytes[0]);
    if (!failedBefore && ferror(objectStream)) FatalError(2);
}

void TTmk::EndObjectFile() {
    while (recordCount > 0)
        WriteRecord(false);
    WriteRecord(true);
    bool reported = ferror(objectStream) != 0;
    if (fclose(objectStream) != 0 && !reported) FatalError(2);
    objectStream = nullptr;
}

bool TTmk::RestartObjectFile() {
    recordCount = 0;
    recordAddress = 0;
    dfsGap = kOff;
    if (fflush(objectStream) != 0) return false;
    // Cut off what a longer earlier pass left; a device or pipe has nothing to cut.
    if (ftruncate(fileno(objectStream), 0) != 0) {
    }
    rewind(objectStream);
    return true;
}

// [label] HEX "ON"|"OFF"
void TTmk::DoHex() {
    DefineLabel();
    int on = ReadOnOff();
    if (on == 0) {
        if (pass > 1) SetObjectAddress(static_cast<uint32_t>(locationCounter));
        condStateNext = static_cast<int16_t>(condStateNext | 1);
    } else if (on == 1) {
        condState = static_cast<int16_t>(condState & ~1);
        condStateNext = static_cast<int16_t>(condStateNext & ~1);
        if (pass > 1) SetObjectAddress(static_cast<uint32_t>(locationCounter));
    }
}

// [label] HOF "format"
void TTmk::DoHof() {
    DefineLabel();
    // What is buffered belongs to the old format.
    while (recordCount > 0)
        WriteRecord(false);
    SymbolRecord* t = ScanToken(lineCursor);
    if (KindType(t->kind) != kTypeString) {
        RecordError(28, tokenStart);
        return;
    }
    for (const FormatEntry& f : kFormats) {
        if (strcasecmp(t->name(), f.name) == 0) {
            objectFormat = f.format;
            addressDigits = f.addressDigits;
            gapFill = f.gapFill;
            return;
        }
    }
    RecordError(30, tokenStart);
}

} // namespace tmk
