// The instrument model on its own, with times given by the test.
#include "model/Instrument.h"
#include "sim/SimHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace lm11sim;

namespace {

// Outcome of one bulk read: the result code (a byte count, or a negative code such as kTimedOut or
// kOverflow), the simulated time the transfer finished, and only the bytes actually received.
struct Read {
    int result;
    double doneAt;
    Bytes bytes;
};

// Each test calls make, sometimes several times in a loop; every call replaces the transcript
// file, the instrument and the handle, so each case starts from a fresh device.
class InstrumentTest : public ::testing::Test {
public: // the refusal table drives the fixture from lambdas
    // The scenario text gets a transcript line prepended so that notes land in a temporary file
    // read later by noted(). The ASSERTs here only leave make, so a failed setup still lets the
    // calling test run on.
    void make(const std::string& text)
    {
        transcript_ = simtest::TempFile("transcript.txt");
        std::string error;
        auto s = ParseScenario("transcript " + transcript_ + "\n" + text, ".", error);
        ASSERT_TRUE(s) << error;
        auto a = BuildArchive(*s, error);
        ASSERT_TRUE(a) << error;
        instrument_ = std::make_unique<Instrument>(std::move(*s), std::move(*a));
        // The device is looked at, opened as "001/002" and its interface 0 claimed at time 0, the
        // order the later bulk transfers require.
        instrument_->look(0);
        handle_ = instrument_->open(0, 0, "001/002");
        ASSERT_GT(handle_, 0);
        ASSERT_EQ(instrument_->claimInterface(handle_, 0, 0), 0);
    }
    Completion write(const Bytes& b, double at)
    {
        // Writes go to OUT endpoint 0x01 with a 500 ms time-out; `at` is the simulated time the
        // transfer starts.
        return instrument_->bulkWrite(handle_, 0x01, b.data(), int(b.size()), 500, at);
    }
    Read read(int size, double at)
    {
        // The buffer is pre-filled with 0xEE and cut to the returned count, so a failed read
        // (negative result) yields no bytes.
        Bytes buffer(std::size_t(size), 0xEE);
        const auto c = instrument_->bulkRead(handle_, 0x82, buffer.data(), size, 500, at);
        buffer.resize(c.result > 0 ? std::size_t(c.result) : 0);
        return {c.result, c.doneAt, buffer};
    }
    /// Asks and reads a whole reply: the length word, then the body of min(length, max) bytes.
    Bytes ask(const Bytes& command, int max, double& at)
    {
        EXPECT_EQ(write(command, at).result, int(command.size()));
        const Read length = read(4, at);
        EXPECT_EQ(length.result, 4);
        at = length.doneAt;
        // Little-endian length word, e.g. {25, 0, 0, 0} gives 25. The top byte is widened to
        // uint32_t before the shift by 24 so a byte of 0x80 or more cannot overflow a promoted
        // int.
        const uint32_t n =
            length.bytes[0] | length.bytes[1] << 8 | length.bytes[2] << 16 | uint32_t(length.bytes[3]) << 24;
        // Capping at max keeps a read bounded when the instrument announces more than it sends, as
        // with "announce record 100000".
        const Read body = read(int(std::min<uint32_t>(n, uint32_t(max))), at);
        at = body.doneAt;
        return body.bytes;
    }
    std::vector<simtest::TranscriptLine> notes() const
    {
        // Notes are the transcript calls tagged "!"; refusals and faults are checked through them.
        return simtest::Calls(simtest::ReadTranscript(transcript_), "!");
    }
    bool noted(const std::string& words) const
    {
        // Plain substring match, so a note only has to contain the given words.
        for (const auto& n : notes())
            if (n.text.find(words) != std::string::npos) return true;
        return false;
    }
    /// A settings block as the program would send it: every entry sealed, with a new name.
    Bytes settingsBlock()
    {
        // Starts from the instrument's current settings and rewrites only entry 4, so a stored
        // block differs from the old one in that entry.
        SettingsBlock block = instrument_->settings();
        ObjectSpec o;
        o.nameRu = "Мост";
        o.nameEn = "Bridge";
        WriteSettingsEntry(block, 4, o);
        return Bytes(block.begin(), block.end());
    }
    /// 05 FA, the length word and the block in pieces, each at the instrument's own pace.
    void sendSettings(const Bytes& block, double& at, std::size_t piece = 64,
                      Bytes length = {0xF8, 0x02, 0x00, 0x00})
    {
        // The 300 ms pause after 05 FA lets the instrument prepare; a write sent sooner waits
        // until then. The default length word F8 02 00 00 is 0x2F8 = 760, the size of a settings
        // block.
        at = write({0x05, 0xFA}, at).doneAt + 300;
        at = write(length, at).doneAt;
        for (std::size_t sent = 0; sent < block.size(); sent += piece) {
            const auto end = std::min(block.size(), sent + piece);
            // 760 bytes in pieces of 64 make twelve writes, the last of 56 bytes (760 - 704); each
            // follows the previous by 15 ms.
            at = write(Bytes(block.begin() + long(sent), block.begin() + long(end)), at).doneAt + 15;
        }
    }

    std::string transcript_;
    std::unique_ptr<Instrument> instrument_;
    int handle_ = 0;
};

TEST_F(InstrumentTest, ReplyIsReadyOnlyAfterItsPreparationTime)
{
    make("series object=1 sensor=potential length=3\n");
    ASSERT_EQ(write({0x01, 0xFE}, 1000).result, 2);
    // A read that comes early waits for the reply, as a pending transfer does.
    Read early = read(4, 1010);
    EXPECT_EQ(early.result, 4);
    // The reply to 01 FE is ready 80 ms after the write at 1000, so the early read finishes at
    // 1080 and not at 1010.
    EXPECT_EQ(early.doneAt, 1080);
    EXPECT_EQ(early.bytes, (Bytes{25, 0, 0, 0}));

    ASSERT_EQ(write({0x03, 0xFC, 0x02, 0x00}, 2000).result, 4);
    // Within a 20 ms time-out the record is not ready: the read fails and the reply stays.
    const Completion tooSoon = [&] {
        uint8_t buffer[4];
        return instrument_->bulkRead(handle_, 0x82, buffer, 4, 20, 2000);
    }();
    // The short read ends at 2000 + 20; a later read at 2060 gets the record at once, so the reply
    // was not consumed.
    EXPECT_EQ(tooSoon.result, kTimedOut);
    EXPECT_EQ(tooSoon.doneAt, 2020);
    const Read length = read(4, 2060);
    EXPECT_EQ(length.doneAt, 2060);
    EXPECT_EQ(length.bytes, (Bytes{32, 0, 0, 0}));
    const Read body = read(32, 2060);
    ASSERT_EQ(body.result, 32);
    EXPECT_EQ(body.bytes[6], 3); // point 3 of the series
    // The CRC taken over a whole record, its stored CRC included, comes to zero when the record is
    // intact.
    EXPECT_EQ(Crc16(body.bytes), 0);
}

TEST_F(InstrumentTest, RefusedRequestsGetNoReplyAndANote)
{
    const struct {
        Bytes frame;
        const char* note;
    } cases[] = {
        {{0x07, 0xF8}, "unknown command 07 F8"},
        {{0x01, 0xFF}, "not a command: 01 FF"},
        {{0x03, 0xFC}, "not a command: 03 FC"},
        {{0x01, 0xFE, 0x00}, "not a command: 01 FE 00"},
        {{}, "not a command: (empty)"},
        {{0x03, 0xFC, 0x02, 0x00}, "record 2 beyond the archive of 2"},
        {{0x03, 0xFC, 0x00, 0x01}, "record 256 beyond the archive of 2"},
        {{0xF8, 0x02, 0x00, 0x00}, "not a command: F8 02 00 00"},
    };
    // The instrument is rebuilt per case so one refusal cannot affect the next.
    for (const auto& c : cases) {
        make("prepare all 0\nseries object=1 sensor=potential length=2\n");
        EXPECT_EQ(write(c.frame, 100).result, int(c.frame.size()));
        const Read r = read(4, 100);
        EXPECT_EQ(r.result, kTimedOut) << c.note;
        // A refused request gives no reply, so the read runs its full 500 ms time-out: 100 + 500 =
        // 600. The record index is little-endian, so 00 01 is record 256.
        EXPECT_EQ(r.doneAt, 600) << c.note;
        EXPECT_TRUE(noted(c.note)) << c.note;
    }
}

TEST_F(InstrumentTest, ScenarioFaultsShapeTheReplies)
{
    make("prepare all 0\nseries object=1 sensor=potential length=3\n"
         "bad_record_crc 1\nbad_record_marker 2\nbad_header_marker 1\nbad_settings_crc 7 1\n"
         "announce record 100000\nshort_body screen 100\nfirmware_date 11.09.2012\n");
    double at = 0;
    // A header with a bad marker once, then a good one.
    EXPECT_EQ(GetU16(&ask({0x02, 0xFD}, 7268, at)[7264]), 0xAAA5);
    EXPECT_EQ(GetU16(&ask({0x02, 0xFD}, 7268, at)[7264]), 0xAAAA);

    // The length word announces 100000, the body keeps its 32 bytes.
    ASSERT_EQ(write({0x03, 0xFC, 0x00, 0x00}, at).result, 4);
    // A0 86 01 00 is 100000, the announced length; the 32-byte body still follows in full.
    EXPECT_EQ(read(4, at).bytes, (Bytes{0xA0, 0x86, 0x01, 0x00}));
    EXPECT_EQ(read(32, at).result, 32);
    // Record 1 gets a bad CRC but an intact marker at offset 28; record 2 gets the opposite.
    const Bytes badCrc = ask({0x03, 0xFC, 0x01, 0x00}, 32, at);
    EXPECT_NE(Crc16(badCrc), 0);
    EXPECT_EQ(GetU16(&badCrc[28]), 0xAAAA);
    const Bytes badMarker = ask({0x03, 0xFC, 0x02, 0x00}, 32, at);
    EXPECT_EQ(Crc16(badMarker), 0);
    EXPECT_NE(GetU16(&badMarker[28]), 0xAAAA);

    SettingsBlock first{}, second{};
    const Bytes s1 = ask({0x04, 0xFB}, 760, at), s2 = ask({0x04, 0xFB}, 760, at);
    std::copy(s1.begin(), s1.end(), first.begin());
    std::copy(s2.begin(), s2.end(), second.begin());
    // bad_settings_crc 7 1 spoils entry 7 only in the first settings reply; entry 6 and the second
    // reply stay whole.
    EXPECT_FALSE(SettingsEntryWhole(first, 7));
    EXPECT_TRUE(SettingsEntryWhole(first, 6));
    EXPECT_TRUE(SettingsEntryWhole(second, 7));

    // A short body: the length says 2048, the transfer holds 100 bytes.
    ASSERT_EQ(write({0x06, 0xF9}, at).result, 2);
    // 00 08 00 00 is 2048, while the body transfer carries only 100 bytes.
    EXPECT_EQ(read(4, at).bytes, (Bytes{0x00, 0x08, 0x00, 0x00}));
    EXPECT_EQ(read(2048, at).result, 100);

    const Bytes version = ask({0x01, 0xFE}, 32, at);
    EXPECT_EQ(std::string(version.end() - 10, version.end()), "11.09.2012");
}

TEST_F(InstrumentTest, TransferFaultsAndUnplugging)
{
    make("prepare all 0\nfail_transfer 2 error 71\nfail_transfer 3 timeout\nunplug_after 5\n");
    EXPECT_EQ(write({0x01, 0xFE}, 0).result, 2); // 1
    // The trailing numbers count transfers, since the scenario faults are keyed by transfer
    // number: the 2nd fails at once with -71, the 3rd runs out its 500 ms (20 + 500 = 520).
    const Read failed = read(4, 10);             // 2
    EXPECT_EQ(failed.result, -71);
    EXPECT_EQ(failed.doneAt, 10);
    const Read timedOut = read(4, 20); // 3
    EXPECT_EQ(timedOut.result, kTimedOut);
    EXPECT_EQ(timedOut.doneAt, 520);
    EXPECT_EQ(read(4, 600).result, 4) << "a failed transfer leaves the reply in place"; // 4
    EXPECT_GT(read(32, 600).result, 0);                                                 // 5
    // unplug_after 5 makes the sixth transfer fail; after that the device is no longer listed and
    // cannot be opened.
    EXPECT_EQ(write({0x01, 0xFE}, 700).result, kNoDevice);                              // 6: gone
    EXPECT_TRUE(instrument_->look(800).empty());
    EXPECT_EQ(instrument_->open(0, 800, "001/002"), kNoDevice);
}

TEST_F(InstrumentTest, ReadTooShortForTheTransferOverflows)
{
    make("prepare all 0\n");
    ASSERT_EQ(write({0x02, 0xFD}, 0).result, 2);
    ASSERT_EQ(read(4, 0).result, 4);
    // A 32-byte read cannot take the header's first packet, so it overflows.
    EXPECT_EQ(read(32, 0).result, kOverflow);
    EXPECT_TRUE(noted("overflow"));
    // Whole packets are fine: the rest waits for the next read.
    ASSERT_EQ(write({0x02, 0xFD}, 10).result, 2);
    ASSERT_EQ(read(4, 10).result, 4);
    // A 64-byte read takes exactly 64 bytes and the next read gets the remaining 7204.
    EXPECT_EQ(read(64, 10).result, 64);
    EXPECT_EQ(read(7268, 10).result, 7268 - 64);
}

TEST_F(InstrumentTest, WrittenSettingsAreStoredAndReadBack)
{
    make("prepare all 0\n");
    const Bytes block = settingsBlock();
    double at = 0;
    sendSettings(block, at);
    EXPECT_TRUE(noted("settings block stored"));
    // The block read back must equal the one sent, entry 4 included.
    EXPECT_EQ(ask({0x04, 0xFB}, 760, at), block);
}

TEST_F(InstrumentTest, SettingsWritesAnInstrumentWouldRefuseLeaveTheOldSettings)
{
    struct Case {
        const char* what;
        std::function<void(InstrumentTest&, Bytes&, double&)> send;
        const char* note;
    };
    const Case cases[] = {
        {"entry with a bad CRC",
         [](InstrumentTest& t, Bytes& b, double& at) {
             // Entries are 38 bytes: data up to offset 36, CRC at 36..37. This flips a bit of
             // entry 4's CRC (offset 152 + 36).
             b[4 * 38 + 36] ^= 1;
             t.sendSettings(b, at);
         },
         "rejected: entry 4 has a bad CRC or marker"},
        {"entry with a bad marker and a matching CRC",
         [](InstrumentTest& t, Bytes& b, double& at) {
             // Entry 19 is the last (offsets 722..759). Its marker at entry offset 34 is spoiled
             // and the CRC recomputed, so only the marker is wrong.
             b[19 * 38 + 34] = 0xAB;
             PutU16(&b[19 * 38 + 36], Crc16(std::span<const uint8_t>(&b[19 * 38], 36)));
             t.sendSettings(b, at);
         },
         "rejected: entry 19"},
        {"pieces of 128 bytes", [](InstrumentTest& t, Bytes& b, double& at) { t.sendSettings(b, at, 128); },
         "piece of 128 bytes"},
        {"length word 761",
         [](InstrumentTest& t, Bytes& b, double& at) {
             // F9 02 00 00 announces 761 bytes, one more than a block.
             t.sendSettings(b, at, 64, {0xF9, 0x02, 0x00, 0x00});
         },
         "expected the length F8 02 00 00, got F9 02 00 00"},
        {"20 bytes too many",
         [](InstrumentTest& t, Bytes& b, double& at) {
             b.resize(780, 0);
             t.sendSettings(b, at);
         },
         "more than 760 bytes"},
        {"block left unfinished",
         [](InstrumentTest& t, Bytes& b, double& at) {
             b.resize(700);
             t.sendSettings(b, at);
             // 700 bytes stop short of 760; after a 3000 ms pause the instrument has dropped the
             // write, and 01 FE gets its 25-byte reply again.
             at += 3000;
             // Two seconds later the instrument is back to taking commands.
             EXPECT_EQ(t.ask({0x01, 0xFE}, 32, at).size(), 25u);
         },
         "no data for"},
    };
    // Every case must leave a note, store nothing and leave settings identical to those read
    // before the write.
    for (const Case& c : cases) {
        make("prepare all 0\n");
        const SettingsBlock before = instrument_->settings();
        Bytes block = settingsBlock();
        double at = 0;
        c.send(*this, block, at);
        EXPECT_TRUE(noted(c.note)) << c.what;
        EXPECT_FALSE(noted("settings block stored")) << c.what;
        const Bytes after = ask({0x04, 0xFB}, 760, at);
        EXPECT_EQ(after, Bytes(before.begin(), before.end())) << c.what;
    }
}

TEST_F(InstrumentTest, AWriteThatPausesIsDroppedOnlyPastItsIdleTime)
{
    // 704 bytes, then three seconds without data, then the last 56: dropped by default (two
    // seconds), stored when the scenario allows five.
    for (const auto& [scenario, stored] : std::vector<std::pair<std::string, bool>>{
             {"prepare all 0\n", false}, {"prepare all 0\nsettings_timing idle=5000\n", true}}) {
        make(scenario);
        const Bytes block = settingsBlock();
        double at = 0;
        sendSettings(Bytes(block.begin(), block.begin() + 704), at);
        at += 3000;
        // The final 56 bytes come 3000 ms after the first 704, past the default 2000 ms idle limit
        // but within 5000.
        write(Bytes(block.begin() + 704, block.end()), at);
        EXPECT_EQ(noted("settings block stored"), stored) << scenario;
        EXPECT_EQ(noted("no data for"), !stored) << scenario;
    }
}

TEST_F(InstrumentTest, SettingsDataWaitsWhileTheInstrumentPrepares)
{
    make("prepare all 0\n");
    ASSERT_EQ(write({0x05, 0xFA}, 1000).result, 2);
    // Sent at once instead of after the pause: the instrument takes it only at 1300.
    const Completion length = write({0xF8, 0x02, 0x00, 0x00}, 1000);
    EXPECT_EQ(length.result, 4);
    // The length word sent with 05 FA at 1000 is held until 1300, the instrument's preparation
    // time.
    EXPECT_EQ(length.doneAt, 1300);
    EXPECT_TRUE(noted("instrument busy, write waited 300"));
    const Bytes block = settingsBlock();
    const Completion piece = write(Bytes(block.begin(), block.begin() + 64), 1300);
    EXPECT_EQ(piece.doneAt, 1300);
    // Once the instrument is ready, pieces are taken 15 ms apart: the one started at 1301 finishes
    // at 1315.
    EXPECT_EQ(write(Bytes(block.begin() + 64, block.begin() + 128), 1301).doneAt, 1315);

    make("prepare all 0\nsettings_timing prepare=800\n");
    ASSERT_EQ(write({0x05, 0xFA}, 0).result, 2);
    const Completion tooLong = write({0xF8, 0x02, 0x00, 0x00}, 0);
    EXPECT_EQ(tooLong.result, kTimedOut);
    // A preparation time of 800 ms outlasts the 500 ms write time-out, so the write fails at 500.
    EXPECT_EQ(tooLong.doneAt, 500);
}

TEST_F(InstrumentTest, StateFileKeepsWrittenSettingsForTheNextRun)
{
    const std::string state = simtest::TempFile("state.bin");
    // The state file is removed before and after, so only this test's write can be read back.
    std::remove(state.c_str());
    make("prepare all 0\nstate " + state + "\n");
    const Bytes block = settingsBlock();
    double at = 0;
    sendSettings(block, at);
    ASSERT_TRUE(noted("settings block stored"));

    // A second instrument built on the same state file starts with the block written above.
    make("prepare all 0\nstate " + state + "\n");
    at = 0;
    EXPECT_EQ(ask({0x04, 0xFB}, 760, at), block);
    std::remove(state.c_str());
}

TEST_F(InstrumentTest, OnlyTheFirstInstrumentAnswersAndInterfacesAreExclusive)
{
    make("prepare all 0\ndevice instrument\ndevice instrument\n");
    const int second = instrument_->open(1, 0, "001/003");
    ASSERT_GT(second, 0);
    uint8_t frame[] = {0x01, 0xFE};
    // The second device, opened at index 1 as "001/003", takes the write but never answers.
    EXPECT_EQ(instrument_->bulkWrite(second, 0x01, frame, 2, 500, 0).result, kTimedOut);

    const int again = instrument_->open(0, 0, "001/002");
    // Interface 0 is still claimed through handle_, so a second handle to the same device gets
    // kBusy.
    EXPECT_EQ(instrument_->claimInterface(again, 0, 0), kBusy);
    EXPECT_EQ(instrument_->bulkWrite(again, 0x01, frame, 2, 500, 0).result, kBusy);
    // Only endpoint 0x01 takes writes; 0x02 gives kNoEntry, and configuration 2 is refused as
    // kInvalid.
    EXPECT_EQ(instrument_->bulkWrite(handle_, 0x02, frame, 2, 500, 0).result, kNoEntry);
    EXPECT_EQ(instrument_->setConfiguration(handle_, 2, 0), kInvalid);
    EXPECT_EQ(instrument_->close(handle_, 0), 0);
    // After close the handle is no longer valid for any transfer.
    EXPECT_EQ(instrument_->bulkWrite(handle_, 0x01, frame, 2, 500, 0).result, kBadHandle);
}

} // namespace
