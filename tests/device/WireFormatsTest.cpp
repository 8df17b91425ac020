/*
 * Checks the byte-level exchange with the instrument: the checksum, the command and length frames,
 * the archive header's record bitmap and marker, the measurement record, the settings block of
 * object entries with their name fields, the firmware date in the version reply, and the packed
 * screen image. Two captured examples, a record and a settings entry, serve as fixtures. Decoding
 * them must give their field values, and encoding the decoded value must give the same bytes back.
 * Every single-byte change of them must be refused. Records and entries are accepted only when
 * both their marker and their checksum match, so each is also tested with only the marker broken.
 * Encoding into a settings block is checked to change only the bytes the entry owns.
 */
#include "device/WireFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Builds a fixed array from a short list of ints, each cut to its low byte; positions not listed
// stay zero, and more values than N throw from at() instead of writing past the end.
template <std::size_t N> std::array<uint8_t, N> Bytes(std::initializer_list<int> values)
{
    std::array<uint8_t, N> out{};
    std::size_t i = 0;
    for (int v : values) out.at(i++) = uint8_t(v);
    return out;
}

// The bytes of a text as they stand, used for the checksum's text check values.
std::vector<uint8_t> Ascii(std::string_view text) { return {text.begin(), text.end()}; }

// A measurement as the instrument stores it: 17 May 2014 10:23:45, point 3 of series 2,
// range -999..999, fifth object, automatic, steps 20/30, -235.5 mV, 10 in the series.
const RecordBytes kExampleRecord = Bytes<kRecordSize>(
    {0x2D, 0x17, 0x0A, 0x11, 0x05, 0x0E, 0x03, 0x02, 0x19, 0xFC, 0xE7, 0x03, 0x04, 0x01, 0x14, 0x1E,
     0x00, 0x00, 0x00, 0x00, 0x00, 0x70, 0x6D, 0xC0, 0x0A, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0x4C, 0x82});

// Object "Мост"/"Bridge": series of 5, steps 20/30, potential -500..500, resistance 0..999.
const std::array<uint8_t, kSettingsEntrySize> kExampleEntry =
    Bytes<kSettingsEntrySize>({0x05, 0x14, 0x1E, 0x00, 0x0C, 0xFE, 0xF4, 0x01, 0x00, 0x00, 0xE7, 0x03, 0x04,
                               0xCC, 0xEE, 0xF1, 0xF2, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x06, 0x42, 0x72,
                               0x69, 0x64, 0x67, 0x65, 0x00, 0x00, 0x00, 0x00, 0xAA, 0xAA, 0x46, 0xE3});

// A whole settings block of filler with the example entry copied in at entry k. Filler 0x5C holds
// neither the 0xAA marker nor a matching checksum, so the entries around k must read as invalid.
SettingsBlock BlockWithExampleAt(std::size_t k, uint8_t filler = 0x5C)
{
    SettingsBlock block;
    block.fill(filler);
    std::memcpy(&block[EntryOffset(k)], kExampleEntry.data(), kExampleEntry.size());
    return block;
}

} // namespace

// Known results: the empty input leaves the start value 0x0000, and the 30-byte counting run
// 00..1D gives 0x9B84, the value the next test appends.
TEST(Crc16, CheckValues)
{
    std::vector<uint8_t> counting(30);
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = uint8_t(i);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        uint16_t crc;
    } cases[] = {
        {"empty", {}, 0x0000},
        {"123456789", Ascii("123456789"), 0xBB3D},
        {"abc", Ascii("abc"), 0x9738},
        {"00..1D", counting, 0x9B84},
    };
    for (const auto& c : cases) EXPECT_EQ(Crc16(c.bytes), c.crc) << c.name;
}

// Appending the result low byte first (0x84 then 0x9B for 0x9B84) makes the checksum over data
// plus CRC come out zero, so one pass over a whole record or entry validates it; the reversed
// order does not.
TEST(Crc16, StoredLowByteFirstChecksToZero)
{
    std::vector<uint8_t> bytes(30);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);

    auto lowFirst = bytes;
    lowFirst.insert(lowFirst.end(), {0x84, 0x9B});
    EXPECT_EQ(Crc16(lowFirst), 0);

    auto highFirst = bytes;
    highFirst.insert(highFirst.end(), {0x9B, 0x84});
    EXPECT_NE(Crc16(highFirst), 0);
}

// The second argument continues from an earlier result, so checksumming '1234' and then '56789'
// from that value equals the checksum of all nine bytes.
TEST(Crc16, ContinuesARunningValue)
{
    const auto all = Ascii("123456789");
    const auto head = std::span(all).first(4);
    const auto tail = std::span(all).subspan(4);
    EXPECT_EQ(Crc16(tail, Crc16(head)), 0xBB3D);
}

// Each command is sent as its code followed by the code's bitwise complement, e.g. 0x03 and 0xFC
// for ReadRecord.
TEST(Frames, CommandsAreCodeAndComplement)
{
    const struct {
        Command command;
        std::array<uint8_t, 2> bytes;
    } cases[] = {
        {Command::ReadVersion, {0x01, 0xFE}},   {Command::ReadHeader, {0x02, 0xFD}},
        {Command::ReadRecord, {0x03, 0xFC}},    {Command::ReadSettings, {0x04, 0xFB}},
        {Command::WriteSettings, {0x05, 0xFA}}, {Command::ReadScreen, {0x06, 0xF9}},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandFrame(c.command), c.bytes) << int(c.command);
}

// A record request is the ReadRecord pair followed by the 16-bit index, low byte first: 300 =
// 0x012C gives 0x2C, 0x01.
TEST(Frames, RecordIndexLowByteFirst)
{
    EXPECT_EQ(RecordFrame(300), (std::array<uint8_t, 4>{0x03, 0xFC, 0x2C, 0x01}));
    EXPECT_EQ(RecordFrame(0), (std::array<uint8_t, 4>{0x03, 0xFC, 0x00, 0x00}));
    EXPECT_EQ(RecordFrame(0xABCD), (std::array<uint8_t, 4>{0x03, 0xFC, 0xCD, 0xAB}));
}

// Lengths are four bytes, least significant first: 760 = 0x000002F8 gives F8 02 00 00 and 100000 =
// 0x000186A0 gives A0 86 01 00. The top-bit and all-ones cases show the value is read unsigned.
TEST(Frames, ReplyLengthIsLittleEndian)
{
    EXPECT_EQ(EncodeLength(760), (std::array<uint8_t, 4>{0xF8, 0x02, 0x00, 0x00}));
    const struct {
        std::array<uint8_t, 4> bytes;
        uint32_t length;
    } cases[] = {
        {{0xF8, 0x02, 0x00, 0x00}, 760},
        {{0xA0, 0x86, 0x01, 0x00}, 100000},
        {{0x00, 0x00, 0x00, 0x80}, 0x80000000u},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeLength(c.bytes), c.length);
        EXPECT_EQ(EncodeLength(c.length), c.bytes);
    }
}

// Only the set bits of the leading kRecordBitmapSize bytes are counted: 0x07 gives three, and a
// full bitmap gives 1760, one for each bit of its 220 bytes.
TEST(ArchiveHeader, CountsOnlyTheBitmapBits)
{
    HeaderBuffer header{};
    header[0] = 0x07;
    EXPECT_EQ(CountRecords(header), 3u);

    // Everything after the bitmap is ignored, however it is filled.
    std::fill(header.begin() + kRecordBitmapSize, header.end(), 0xFF);
    EXPECT_EQ(CountRecords(header), 3u);

    header[kRecordBitmapSize - 1] = 0x80; // last bit of the last word still counts
    EXPECT_EQ(CountRecords(header), 4u);

    std::fill(header.begin(), header.begin() + kRecordBitmapSize, 0xFF);
    EXPECT_EQ(CountRecords(header), 1760u);
}

// A header is accepted exactly when bytes 7264 and 7265 are both 0xAA. No checksum is involved, so
// every other byte, the last two included, may hold anything.
TEST(ArchiveHeader, ValidatedByItsMarkerAlone)
{
    HeaderBuffer header{};
    EXPECT_FALSE(IsHeaderValid(header));
    header[7264] = 0xAA;
    header[7265] = 0xAA;
    EXPECT_TRUE(IsHeaderValid(header));
    header[7266] = 0x12; // no checksum: the last two bytes mean nothing
    header[100] = 0x34;
    EXPECT_TRUE(IsHeaderValid(header));
    header[7265] = 0xAB;
    EXPECT_FALSE(IsHeaderValid(header));
    header[7265] = 0xAA;
    header[7264] = 0x2A;
    EXPECT_FALSE(IsHeaderValid(header));
}

// Every field must come out as in the description of the example, including the signed range ends
// and the double value.
TEST(ArchiveRecord, ExampleDecodesFieldByField)
{
    ASSERT_TRUE(IsRecordValid(kExampleRecord));
    const ArchiveRecord r = DecodeRecord(kExampleRecord);
    EXPECT_EQ(r.day, 17);
    EXPECT_EQ(r.month, 5);
    EXPECT_EQ(r.yearSince2000, 14);
    EXPECT_EQ(r.hour, 10);
    EXPECT_EQ(r.minute, 23);
    EXPECT_EQ(r.second, 45);
    EXPECT_EQ(r.pointNumber, 3);
    EXPECT_EQ(r.seriesNumber, 2);
    EXPECT_EQ(r.rangeLow, -999);
    EXPECT_EQ(r.rangeHigh, 999);
    EXPECT_EQ(r.objectIndex, 4);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.stepX, 20);
    EXPECT_EQ(r.stepY, 30);
    EXPECT_EQ(r.value, -235.5);
    EXPECT_EQ(r.seriesLength, 10);
    EXPECT_EQ(r.sensorType, 0);
}

// All 255 non-zero XOR patterns at every byte position, so every possible single-byte corruption
// of the record is tried.
TEST(ArchiveRecord, AnySingleByteChangeIsRejected)
{
    for (std::size_t i = 0; i < kRecordSize; ++i) {
        for (int delta = 1; delta < 256; ++delta) {
            RecordBytes damaged = kExampleRecord;
            damaged[i] ^= uint8_t(delta);
            ASSERT_FALSE(IsRecordValid(damaged)) << "byte " << i << " xor " << delta;
        }
    }
}

// Byte 29 is part of the marker. After changing it, a matching checksum over the first 30 bytes is
// rewritten at 30..31, so the checksum passes and only the marker check can refuse the record.
TEST(ArchiveRecord, RightChecksumWithWrongMarkerIsRejected)
{
    RecordBytes bytes = kExampleRecord;
    bytes[29] = 0xAB;
    WriteU16(&bytes[30], Crc16(std::span(bytes).first(30)));
    ASSERT_EQ(Crc16(bytes), 0);
    EXPECT_FALSE(IsRecordValid(bytes));
}

// The round trip must be byte-exact. The extreme record holds values at their type limits, a huge
// double and a reserved byte; encoding must keep them and produce bytes that pass validation.
TEST(ArchiveRecord, EncodeReproducesTheInstrumentBytes)
{
    EXPECT_EQ(EncodeRecord(DecodeRecord(kExampleRecord)), kExampleRecord);

    ArchiveRecord extreme;
    extreme.second = 59;
    extreme.yearSince2000 = 255;
    extreme.rangeLow = -32768;
    extreme.rangeHigh = 32767;
    extreme.objectIndex = 19;
    extreme.value = 1.0e300;
    extreme.seriesLength = 0xFFFF;
    extreme.sensorType = 1;
    extreme.reserved = 0x5A;
    const RecordBytes bytes = EncodeRecord(extreme);
    EXPECT_TRUE(IsRecordValid(bytes));
    EXPECT_EQ(DecodeRecord(bytes), extreme);
}

// The entry is placed at the first, a middle and the last index, so the offset arithmetic and the
// checks are exercised across the block; its filler neighbours must fail.
TEST(ObjectSettings, ExampleEntryDecodesFieldByField)
{
    for (std::size_t k : {std::size_t(0), std::size_t(7), kSettingsEntries - 1}) {
        const SettingsBlock block = BlockWithExampleAt(k);
        ASSERT_TRUE(IsSettingsEntryValid(block, k)) << "entry " << k;
        const ObjectSettings s = DecodeSettingsEntry(block, k);
        EXPECT_EQ(s.seriesLength, 5);
        EXPECT_EQ(s.stepX, 20);
        EXPECT_EQ(s.stepY, 30);
        EXPECT_EQ(s.potentialMin, -500);
        EXPECT_EQ(s.potentialMax, 500);
        EXPECT_EQ(s.resistanceMin, 0);
        EXPECT_EQ(s.resistanceMax, 999);
        EXPECT_EQ(s.nameRu, QStringLiteral("Мост"));
        EXPECT_EQ(s.nameEn, QStringLiteral("Bridge"));
        if (k > 0) {
            EXPECT_FALSE(IsSettingsEntryValid(block, k - 1));
        }
        if (k + 1 < kSettingsEntries) {
            EXPECT_FALSE(IsSettingsEntryValid(block, k + 1));
        }
    }
}

// Every XOR of every byte of entry 3 must be refused. Afterwards the byte just before the entry
// and the first byte of the next one are flipped, to show they take no part in the check.
TEST(ObjectSettings, AnySingleByteChangeIsRejected)
{
    const std::size_t k = 3;
    const SettingsBlock block = BlockWithExampleAt(k);
    for (std::size_t i = 0; i < kSettingsEntrySize; ++i) {
        for (int delta = 1; delta < 256; ++delta) {
            SettingsBlock damaged = block;
            damaged[EntryOffset(k) + i] ^= uint8_t(delta);
            ASSERT_FALSE(IsSettingsEntryValid(damaged, k)) << "byte " << i << " xor " << delta;
        }
    }
    // Bytes of the neighbouring entries are not part of the check.
    SettingsBlock neighbours = block;
    neighbours[EntryOffset(k) - 1] ^= 0xFF;
    neighbours[EntryOffset(k + 1)] ^= 0xFF;
    EXPECT_TRUE(IsSettingsEntryValid(neighbours, k));
}

// Byte 34 is the first marker byte. SealSettingsEntry recomputes the checksum so the entry's bytes
// check to zero, which leaves the marker as the only reason to refuse it.
TEST(ObjectSettings, RightChecksumWithWrongMarkerIsRejected)
{
    SettingsBlock block = BlockWithExampleAt(0);
    block[34] = 0x55;
    SealSettingsEntry(block, 0);
    ASSERT_EQ(Crc16(std::span(block).first(kSettingsEntrySize)), 0);
    EXPECT_FALSE(IsSettingsEntryValid(block, 0));
}

// Decoding and re-encoding must return the instrument's exact bytes. New values are then written
// after byte 3 is set to 0x77. That byte, the 0xAA marker at 34..35, the unused name bytes and
// everything outside entry 5 must stay untouched.
TEST(ObjectSettings, EncodeKeepsWhatItDoesNotOwn)
{
    // Writing back what was read gives the instrument exactly its own bytes.
    SettingsBlock block = BlockWithExampleAt(5);
    const SettingsBlock original = block;
    EncodeSettingsEntry(block, 5, DecodeSettingsEntry(block, 5));
    EXPECT_EQ(block, original);

    // New values: byte 3, the marker, unused name bytes and the other entries stay.
    block[EntryOffset(5) + 3] = 0x77;
    ObjectSettings changed;
    changed.seriesLength = 99;
    changed.stepX = 150;
    changed.stepY = 10;
    changed.potentialMin = -999;
    changed.potentialMax = 999;
    changed.resistanceMin = 0;
    changed.resistanceMax = 999;
    changed.nameRu = QStringLiteral("Тоннель");
    changed.nameEn = QStringLiteral("AB");
    EncodeSettingsEntry(block, 5, changed);
    EXPECT_TRUE(IsSettingsEntryValid(block, 5));
    EXPECT_EQ(DecodeSettingsEntry(block, 5), changed);
    const uint8_t* e = &block[EntryOffset(5)];
    EXPECT_EQ(e[3], 0x77);
    EXPECT_EQ(e[34], 0xAA);
    EXPECT_EQ(e[35], 0xAA);
    // The English name's length byte is at 23, 'A' and 'B' are at 24 and 25 and the terminating
    // zero is at 26, so byte 27 still holds the 'd' of the earlier "Bridge".
    EXPECT_EQ(e[23 + 4], 0x64); // after "AB\0" the old "Bridge" bytes remain
    for (std::size_t i = 0; i < block.size(); ++i) {
        if (i < EntryOffset(5) || i >= EntryOffset(6)) {
            ASSERT_EQ(block[i], original[i]) << "byte " << i;
        }
    }
}

// An index equal to kSettingsEntries is out of range. Validation fails, decoding returns a default
// ObjectSettings, and encoding and sealing leave every byte of the block as it was.
TEST(ObjectSettings, IndexPastTheLastEntryIsNoEntry)
{
    SettingsBlock block = BlockWithExampleAt(kSettingsEntries - 1);
    const SettingsBlock original = block;
    EXPECT_FALSE(IsSettingsEntryValid(block, kSettingsEntries));
    EXPECT_EQ(DecodeSettingsEntry(block, kSettingsEntries), ObjectSettings{});
    ObjectSettings s;
    s.nameRu = QStringLiteral("X");
    EncodeSettingsEntry(block, kSettingsEntries, s);
    SealSettingsEntry(block, kSettingsEntries);
    EXPECT_EQ(block, original);
}

// A name field is a length byte followed by up to ten single-byte characters. A length of zero or
// above ten (0x0B, 0x80, 0xFF) gives an empty string. A zero byte ends the name early, giving "AB"
// despite length 5, and bytes above 0x7F map through a Cyrillic code page.
TEST(NameCodec, Decode)
{
    const struct {
        NameField field;
        QString text;
    } cases[] = {
        {Bytes<11>({0x03, 'A', 'B', 'C', 0x00, 'X', 'X'}), QStringLiteral("ABC")},
        {Bytes<11>({0x00, 'A', 'B'}), QString()},
        {Bytes<11>({0x0B, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}), QString()},
        {Bytes<11>({0x80, 'A', 'B'}), QString()},
        {Bytes<11>({0xFF, 'A', 'B'}), QString()},
        {Bytes<11>({0x0A, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}), QStringLiteral("ABCDEFGHIJ")},
        {Bytes<11>({0x05, 'A', 'B', 0x00, 'C', 'D'}), QStringLiteral("AB")},
        {Bytes<11>({0x04, 0xCC, 0xEE, 0xF1, 0xF2, 0x00}), QStringLiteral("Мост")},
        {Bytes<11>({0x01, 0xB9}), QStringLiteral("№")},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeName(c.field), c.text) << c.text.toStdString();
}

// Encoding writes at most ten characters and adds a zero only when there is room, leaving the rest
// of the field as it was (the 0xEE bytes). "ABCDEFGHIJKL" is cut to ten with no terminator, and an
// embedded NUL ends the text, as in "AB\0CD".
TEST(NameCodec, Encode)
{
    // Nine letters, then a character outside the Basic Multilingual Plane, then an eleventh.
    // Characters are counted by code point, so the surrogate pair is the tenth, becomes one '?',
    // and 'X' is cut.
    const QString tenth =
        QStringLiteral("ABCDEFGHI") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("X");
    const struct {
        QString text;
        NameField expected; // the field was filled with 0xEE before
    } cases[] = {
        {QStringLiteral("ABCDEFGHIJKL"), Bytes<11>({0x0A, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'})},
        {QStringLiteral("ABC"), Bytes<11>({0x03, 'A', 'B', 'C', 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE})},
        {QString(), Bytes<11>({0x00, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE})},
        {QString::fromUtf16(u"AB\0CD", 5),
         Bytes<11>({0x02, 'A', 'B', 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE})},
        {QStringLiteral("Мост"),
         Bytes<11>({0x04, 0xCC, 0xEE, 0xF1, 0xF2, 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE})},
        // A character outside the code page is one '?', also when it takes two UTF-16 units.
        {QString::fromUcs4(U"A\U0001F600\u00E4B"),
         Bytes<11>({0x04, 'A', '?', '?', 'B', 0x00, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE})},
        {tenth, Bytes<11>({0x0A, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', '?'})},
    };
    for (const auto& c : cases) {
        NameField field;
        field.fill(0xEE);
        EncodeName(c.text, field);
        EXPECT_EQ(field, c.expected) << c.text.toStdString();
    }
}

// A dd.mm.yyyy date is accepted from 12.09.2012 on. Only the digit positions are read, and
// anything other than two, two and four digits, a sign included, is Unreadable and counts as
// outdated.
TEST(FirmwareDate, Rule)
{
    const struct {
        const char* date;
        FirmwareDate expected;
    } cases[] = {
        {"12.09.2012", FirmwareDate::Accepted},   {"01.01.2013", FirmwareDate::Accepted},
        {"11.09.2012", FirmwareDate::Outdated},   {"31.12.2011", FirmwareDate::Outdated},
        {"12/09-2012", FirmwareDate::Accepted}, // the separators are not looked at
        {"13.08.2012", FirmwareDate::Outdated}, // months count 30 days: 13 + 240 < 12 + 270
        {"1a.09.2012", FirmwareDate::Unreadable}, {"12.0x.2012", FirmwareDate::Unreadable},
        {"12.09.201 ", FirmwareDate::Unreadable}, {"ab.cd.efgh", FirmwareDate::Unreadable},
        {"-1.09.2013", FirmwareDate::Unreadable},
    };
    for (const auto& c : cases) {
        VersionBuffer reply;
        reply.fill('7'); // the bytes before the date are not interpreted
        // The date fills the last ten bytes of a full kVersionSize reply.
        std::memcpy(reply.data() + kVersionSize - 10, c.date, 10);
        EXPECT_EQ(CheckFirmwareDate(reply, kVersionSize), c.expected) << c.date;
        EXPECT_EQ(IsFirmwareOutdated(reply, kVersionSize), c.expected != FirmwareDate::Accepted) << c.date;
    }
}

// The date is read from the ten bytes ending at the reported length, which is capped at
// kVersionSize. With 19 bytes, the date at 9..18 is read. With 32, the zero filler at 22..31 reads
// as 00.00.0000 and is outdated. A length of 100000 is treated as 32.
TEST(FirmwareDate, DateIsTheLastTenBytesReceived)
{
    VersionBuffer reply;
    reply.fill('0'); // left over from an earlier reply: would read as 00.00.0000
    std::memcpy(reply.data() + 4, "LM11 01.01.2013", 15);

    EXPECT_EQ(CheckFirmwareDate(reply, 19), FirmwareDate::Accepted);
    EXPECT_EQ(CheckFirmwareDate(reply, 32), FirmwareDate::Outdated);
    std::memcpy(reply.data() + 22, "01.01.2013", 10);
    EXPECT_EQ(CheckFirmwareDate(reply, 100000), FirmwareDate::Accepted); // cut to 32

    std::memcpy(reply.data(), "12.09.2012", 10);
    EXPECT_EQ(CheckFirmwareDate(reply, 10), FirmwareDate::Accepted);
    // Fewer than ten received bytes, zero included, cannot hold a date, so the check is Unreadable
    // and the firmware is treated as outdated.
    for (std::size_t shorter : {0, 1, 9}) {
        EXPECT_EQ(CheckFirmwareDate(reply, shorter), FirmwareDate::Unreadable) << shorter;
        EXPECT_TRUE(IsFirmwareOutdated(reply, shorter)) << shorter;
    }
}

// The image is 1024 two-byte words, and only each word's first byte carries pixels. Word w is
// column w % 128 of page w / 128, and its bit b is row 8 * page + b, so word 1023, bit 7 gives
// (127, 63).
TEST(ScreenImage, PixelLayout)
{
    const auto inked = [](const ScreenImage& image) {
        std::vector<std::pair<int, int>> pixels;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (ScreenPixel(image, x, y)) pixels.emplace_back(x, y);
        return pixels;
    };
    using Pixels = std::vector<std::pair<int, int>>;

    ScreenImage image{};
    EXPECT_EQ(inked(image), Pixels{});

    image[0] = 0x01; // word 0, bit 0: top left
    EXPECT_EQ(inked(image), (Pixels{{0, 0}}));

    image = {};
    image[2 * 128] = 0xFF; // word 128: column 0 of the second page
    EXPECT_EQ(inked(image), (Pixels{{0, 8}, {0, 9}, {0, 10}, {0, 11}, {0, 12}, {0, 13}, {0, 14}, {0, 15}}));

    image = {};
    image[2 * 1023] = 0x80;  // last word, bit 7: bottom right
    image[2 * 5 + 0] = 0x04; // word 5, bit 2
    EXPECT_EQ(inked(image), (Pixels{{5, 2}, {127, 63}}));

    image = {};
    for (std::size_t w = 0; w < 1024; ++w) image[2 * w + 1] = 0xFF; // high bytes carry nothing
    EXPECT_EQ(inked(image), Pixels{});
}

// Coordinates off the 128 x 64 display, huge ones included, read as unset even when every byte is
// 0xFF, so callers need no bounds check of their own.
TEST(ScreenImage, OutsideTheDisplayIsBackground)
{
    ScreenImage image;
    image.fill(0xFF);
    EXPECT_TRUE(ScreenPixel(image, 0, 0));
    EXPECT_TRUE(ScreenPixel(image, 127, 63));
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {128, 0}, {0, 64}, {128, 64}, {-1000000, 1000000}})
        EXPECT_FALSE(ScreenPixel(image, x, y)) << x << "," << y;
}
