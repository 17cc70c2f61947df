// The start-up intro on a synthetic firmware image, with the sound driver, the link-port receiver and
// the boot graphics stubbed: its schedule of frames, songs and display values, the header check and
// the wait stage, the fade-out, and the flying objects against their formulas.
#include <map>

#include "firmware_fixture.h"

namespace tovaquarn::test {
namespace {

constexpr uint32_t kIntro = 0x1928;
constexpr uint32_t kDisplayValues = 0x04000040; // J
constexpr uint32_t kClocks = 0x03003000;
constexpr uint32_t kObjects = 0x03003040;
constexpr uint32_t kProjections = 0x03003100;
constexpr uint32_t kTemplates = 0x3100; // in the firmware
constexpr uint32_t kBounce = 0x3200;    // in the firmware
constexpr uint32_t kColourTable = 0x3000;
constexpr uint32_t kRequestBase = 0x03003400; // K
constexpr uint32_t kTestByte = 0x03003480;    // B
constexpr uint32_t kHeader = 0x03002000;
constexpr uint32_t kStatus = 0x03003500; // R
constexpr uint32_t kPlayer1 = 0x02030100, kPlayer2 = 0x02030200;
constexpr uint32_t kSong16 = 0x08F10000, kSong162 = 0x08F10100, kRequestSong = 0x08F10200,
                   kWaitSong = 0x08F10300;
constexpr uint32_t kMask = 0xFE00FFFF;
constexpr uint32_t kOtherInterrupts = 0x08F00500;

// One frame as the sound driver's stub sees it: r7, the display values and the objects.
struct Snapshot {
    uint32_t r7;
    uint16_t coefficients;
    uint32_t fade;
    uint16_t dispcnt;
    uint16_t glow; // palette slot 31
    std::array<uint32_t, 7> x, y, z, first, clock;
    std::array<uint16_t, 7> attribute2;
};

class Intro : public FirmwareTest {
  protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        const std::pair<uint32_t, uint32_t> words[] = {{0x1D2C, 0x04000300},
                                                       {0x1D30, 0x04000200},
                                                       {0x1D34, 0x00003F42},
                                                       {0x1D38, kDisplayValues},
                                                       {0x1D3C, 0x02030000},
                                                       {0x1D40, 0x0094C500},
                                                       {0x1D44, 0x02031000},
                                                       {0x1D48, kPlayer1},
                                                       {0x1D4C, 0x02032000},
                                                       {0x1D50, kPlayer2},
                                                       {0x1D54, kClocks},
                                                       {0x1D58, kObjects},
                                                       {0x1D5C, kProjections},
                                                       {0x1D60, 0x07000006},
                                                       {0x1D64, kTemplates},
                                                       {0x1D68, kMask},
                                                       {0x1D6C, kBounce},
                                                       {0x1D70, 0x00003F41},
                                                       {0x1D74, 0x00003F3F},
                                                       {0x1D78, 0x00001D42},
                                                       {0x1D7C, 0x00001842},
                                                       {0x1D80, kSong16},
                                                       {0x1D84, kSong162},
                                                       {0x1D88, kRequestBase},
                                                       {0x1D8C, kTestByte},
                                                       {0x1D90, kRequestSong},
                                                       {0x1D94, kHeader},
                                                       {0x1D98, kStatus},
                                                       {0x1D9C, kWaitSong},
                                                       {0x1DA0, 0x000000FF},
                                                       {0x0AC8, kObjects},
                                                       {0x0ACC, kColourTable},
                                                       {0x0AD0, 0x05000200},
                                                       {0x0AD4, 0x04000088},
                                                       {0x0ABC, kOtherInterrupts | 1}};
        for (const auto& [address, value] : words)
            fw_word(address, value);
        for (uint32_t n = 0; n < 7; ++n)
            fw_half(kTemplates + 8 * n + 4, static_cast<uint16_t>(0x0400 + 16 * n + 0xF000));
        for (uint32_t i = 0; i < 36; ++i)
            machine.firmware[kBounce + i] = static_cast<uint8_t>(i % 2 ? 256 - (i % 5) : i % 7);
        for (uint32_t i = 0; i < 4 * 31; i += 4)
            fw_word(kColourTable + 4 + i, ((i * 3) & 31) | (((i * 5) & 31) << 10) | (((i * 7) & 31) << 20));
        for (uint32_t n = 0; n < 10; ++n) {
            machine.poke32(0x07000000 + 8 * n, 0x40000000 | (0x10 * n));
            machine.poke16(0x07000000 + 8 * n + 4, static_cast<uint16_t>(0x5000 | (0x20 * n)));
        }
        machine.poke8(kTestByte, 0xFF);
        machine.poke32(kRequestBase + 36, 0x12345678);
        place_header(false);
        // The firmware's own interrupt handler, with everything but serial going to a plain return.
        machine.poke32(0x03007FFC, 0x0300);
        stub(kOtherInterrupts);
        for (uint32_t entry : {0x1664u, 0x179Cu, 0x13C4u, 0x2D68u, 0x0874u})
            stubs[entry] = &stub(entry);
        stubs[0x09C2] = &stub(0x09C2);
        stubs[0x1434] = &stub(0x1434);
        stubs[0x1878] = &stub(0x1878);
        stubs[0x2B34] = &stub(0x2B34, true, [this] { g_cpu.R[0] = poll_result; });
        stubs[0x1DC4] = &stub(0x1DC4, true, [this] {
            snapshots.push_back(snapshot());
            if (on_driver_frame) on_driver_frame(snapshots.size() - 1);
        });
    }
    void place_header(bool wrong) {
        for (uint32_t k = 156; k < 185; ++k)
            machine.poke8(kHeader + k, static_cast<uint8_t>(k * 3));
        uint8_t sum = 0x19;
        for (uint32_t k = 156; k < 185; ++k)
            sum = static_cast<uint8_t>(sum + machine.peek8(kHeader + k));
        machine.poke8(kHeader + 185, static_cast<uint8_t>(-sum + (wrong ? 5 : 0)));
    }
    Snapshot snapshot() {
        Snapshot s{};
        s.r7 = g_cpu.R[7];
        s.coefficients = machine.peek16(kDisplayValues + 18);
        s.fade = machine.peek32(kDisplayValues + 20);
        s.dispcnt = machine.peek16(0x04000000);
        s.glow = machine.peek16(0x05000200 + 2 * 31);
        for (uint32_t n = 0; n < 7; ++n) {
            s.x[n] = machine.peek32(kObjects + 16 * n);
            s.y[n] = machine.peek32(kObjects + 16 * n + 4);
            s.z[n] = machine.peek32(kObjects + 16 * n + 8);
            s.first[n] = machine.peek32(0x07000000 + 8 * n);
            s.attribute2[n] = machine.peek16(0x07000000 + 8 * n + 4);
            s.clock[n] = machine.peek32(kClocks + 4 * n);
        }
        return s;
    }
    // Starts the intro as the reset path does and runs it through the session loop; true when it
    // returned within `steps` steps.
    bool run_intro(uint64_t steps = 3000000) {
        machine.ie = 0;
        machine.ime = start_ime;
        for (int i = 4; i <= 7; ++i)
            g_cpu.R[i] = saved[i - 4];
        g_cpu.cpsr = (g_cpu.cpsr & ~0xFFu) | 0x1F;
        set_args({});
        CallResult r = call_routine(
            kIntro, true, {},
            CallChecks{
                .callee_saved = false, .mode = true, .depth = false, .no_poison = true, .returns = false});
        const bool back = r.returned || run_to(kHarnessReturn, steps);
        if (back) {
            EXPECT_EQ(g_cpu.R[13], kHarnessStackTop) << "the 72-byte frame was released";
            for (int i = 4; i <= 7; ++i)
                EXPECT_EQ(g_cpu.R[i], r.cpu.R[i] == 0 ? saved[i - 4] : saved[i - 4]) << "r" << i;
        }
        return back;
    }
    std::vector<uint32_t> song_starts() const {
        std::vector<uint32_t> songs;
        for (const StubCall& c : stubs.at(0x1434)->calls)
            songs.push_back(c.r[1]);
        return songs;
    }
    void request_case(int32_t set_at, int32_t clear_at, uint32_t request_word, bool starts) {
        machine.poke32(kRequestBase + 36, request_word);
        on_driver_frame = [&](size_t i) {
            const int32_t frame = static_cast<int32_t>(i) + 16;
            if (frame == set_at) machine.poke8(kTestByte, 0xF3);
            if (frame == clear_at) machine.poke8(kTestByte, 0xFF);
            if (frame == 212) machine.poke8(kTestByte, 0xFE); // bit 0 low: the wait song may start
        };
        EXPECT_TRUE(run_intro(starts ? 6000000 : 3000000));
        const std::vector<uint32_t> songs = song_starts();
        if (!starts) {
            EXPECT_EQ(songs, (std::vector<uint32_t>{kSong16, kSong162}));
            return;
        }
        ASSERT_EQ(songs.size(), 4u);
        EXPECT_EQ(songs[1], kRequestSong);
        EXPECT_EQ(stubs.at(0x1434)->calls[1].r[0], kPlayer2);
        EXPECT_EQ(songs[2], kSong162);
        EXPECT_EQ(songs[3], kWaitSong) << "wait song once the test byte has a low bit among 0, 1, 4-7";
        EXPECT_EQ(machine.peek8(kStatus + 11), 0);
        EXPECT_EQ(machine.peek8(kStatus + 7), 0);
        // The glow of slot 31 from colour set 6 towards set 7: weight 2 in frame 65, 32 from frame 80 (a
        // frame's snapshot shows the glow of the frame before).
        const auto glow = [this](uint32_t weight) {
            const uint32_t a = fw_word(kColourTable + 4 + 12 * 6), b = fw_word(kColourTable + 4 + 12 * 7);
            const uint32_t v = ((32 - weight) * a + weight * b) >> 5;
            return static_cast<uint16_t>((v & 0x1F) | ((v & 0x7C00) >> 5) | ((v & 0x1F00000) >> 10));
        };
        EXPECT_EQ(snapshots[66 - 16].glow, glow(2));
        EXPECT_EQ(snapshots[80 - 16].glow, glow(30));
        EXPECT_EQ(snapshots[81 - 16].glow, glow(32));
        EXPECT_EQ(snapshots[210 - 16].glow, glow(32));
        // Wait passes: one with the test byte still 0xF3, the one that starts the song, 32 that count
        // the glow down, one that moves on to the fade-out.
        EXPECT_EQ(snapshots.size(), 195u + 1u + 1u + 32u + 1u + 51u);
    }
    std::map<uint32_t, StubRecord*> stubs;
    std::vector<Snapshot> snapshots;
    std::function<void(size_t)> on_driver_frame;
    uint32_t poll_result = 0;
    uint8_t start_ime = 0;
    const std::array<uint32_t, 4> saved = {0x4A4A4A40, 0x5B5B5B51, 0x6C6C6C62, 0x7D7D7D73};
};

// Where object n is in frame F by the formulas: clock, path, depth.
struct Model {
    int32_t t, x, y, z;
};
Model model(int32_t n, int32_t frame) {
    const int32_t start = 5 * (6 - n) + 8;
    const int32_t t = frame >= start ? frame - start + 1 : 0;
    const int32_t tx = std::min(t, 63), ty = std::min(t, 47);
    return {t, (n - 3) * (4 * tx * (64 - tx) - 6144), 26 * ty * (ty - 72) + 26624, -126 + 2 * tx};
}

TEST_F(Intro, PassingHeaderRunsTheFullScheduleAndReturns) {
    machine.halts = 0;
    ASSERT_TRUE(run_intro());
    EXPECT_EQ(machine.halts, 211u + 51u) << "one vertical-blank wait per frame";
    ASSERT_EQ(snapshots.size(), 195u + 51u);
    EXPECT_EQ(song_starts(), (std::vector<uint32_t>{kSong16, kSong162}));
    for (const StubCall& c : stubs.at(0x1434)->calls)
        EXPECT_EQ(c.r[0], kPlayer1);
    ASSERT_EQ(stubs.at(0x13C4)->calls.size(), 2u);
    EXPECT_EQ(stubs.at(0x13C4)->calls[0].r,
              (std::array<uint32_t, 4>{kPlayer1, 0x02031000, 6, stubs.at(0x13C4)->calls[0].r[3]}));
    EXPECT_EQ(stubs.at(0x13C4)->calls[1].r[0], kPlayer2);
    EXPECT_EQ(stubs.at(0x1664)->calls.at(0).r[0], 0x02030000u);
    EXPECT_EQ(stubs.at(0x179C)->calls.at(0).r[0], 0x0094C500u);
    ASSERT_EQ(stubs.at(0x09C2)->calls.size(), 2u);
    EXPECT_EQ(stubs.at(0x09C2)->calls[0].r[0], 0xFFu);
    EXPECT_EQ(stubs.at(0x09C2)->calls[1].r[0], 0xFFu) << "byte R + 10 was 0";
    EXPECT_EQ(stubs.at(0x1878)->calls.size(), 1u);
    EXPECT_EQ(stubs.at(0x0874)->calls.size(), 1u);
    EXPECT_EQ(stubs.at(0x2B34)->calls.size(), 211u);
    EXPECT_EQ(machine.peek8(kStatus + 11), 0) << "no wait stage";
    EXPECT_EQ(machine.peek16(0x0400000E), 0x7780);

    // The animation's display values, frame by frame (snapshot i is frame 16 + i).
    for (uint32_t i = 0; i < 195; ++i)
        ASSERT_EQ(snapshots[i].r7, 16 + i);
    const std::map<uint32_t, uint16_t> coefficients = {
        {16, 0x0010},  {107, 0x0010}, {108, 0x0000}, {113, 0x0000}, {114, 0x0907},
        {168, 0x0010}, {174, 0xFF11}, {180, 0x0000}, {186, 0x0907}, {210, 0x050B}};
    // Frames 108 and 180 store a word at J + 16, whose high half covers the coefficients.
    for (const auto& [frame, value] : coefficients)
        EXPECT_EQ(snapshots[frame - 16].coefficients, value) << frame;
    EXPECT_EQ(snapshots[107 - 16].dispcnt, 0x1842);
    EXPECT_EQ(snapshots[109 - 16].dispcnt, 0x1D42);
    // The fade-out: level written at even fade frames up to 16 (snapshot before each frame's step).
    for (uint32_t g = 0; g < 51; ++g) {
        EXPECT_EQ(snapshots[195 + g].r7, g);
        EXPECT_EQ(snapshots[195 + g].fade, std::min<uint32_t>((g + 1) / 2, 16)) << g;
    }
    for (uint32_t k = 0; k < 9; ++k)
        EXPECT_EQ(machine.peek32(0x07000000 + 8 * k) & 0x0C00, 0u) << k;
}

TEST_F(Intro, ObjectsFollowTheirPathsSettleAndBounce) {
    ASSERT_TRUE(run_intro());
    for (int32_t frame : {16, 24, 40, 53, 69, 70, 75, 90, 100, 101, 130, 170, 210}) {
        const Snapshot& s = snapshots[static_cast<size_t>(frame - 16)];
        for (int32_t n = 0; n < 7; ++n) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " object " << n);
            const Model m = model(n, frame);
            EXPECT_EQ(static_cast<int32_t>(s.clock[static_cast<size_t>(n)]), m.t);
            EXPECT_EQ(static_cast<int32_t>(s.x[static_cast<size_t>(n)]), m.x);
            EXPECT_EQ(static_cast<int32_t>(s.y[static_cast<size_t>(n)]), m.y);
            EXPECT_EQ(static_cast<int32_t>(s.z[static_cast<size_t>(n)]), m.z);
            const uint32_t first = s.first[static_cast<size_t>(n)];
            if (m.z <= -96) {
                EXPECT_EQ(first, 0x40000000u | (0x10u * static_cast<uint32_t>(n))) << "entry untouched";
                continue;
            }
            if (m.z < 0) {
                EXPECT_EQ(first & 0x300, 0x300u) << "double-size rotation while approaching";
                continue;
            }
            // Settled: plain object at the arrival position, plus the bounce steps so far.
            const int32_t sx = (m.x >> 8) + 120, sy = (m.y >> 8) + 80;
            uint32_t y = static_cast<uint32_t>(sy - 32);
            for (int32_t i = 0; i <= std::min(m.t, 97) - 63; ++i)
                y += machine.firmware[kBounce + static_cast<uint32_t>(i)];
            EXPECT_EQ(first & 0x300, 0u);
            EXPECT_EQ((first >> 16) & 0x1FF, static_cast<uint32_t>(sx - 16) & 0x1FF);
            EXPECT_EQ(first & 0xFF, y & 0xFF);
            EXPECT_EQ(first & 0x8000, 0x8000u) << "the near shape's bit stays";
            EXPECT_EQ(s.attribute2[static_cast<size_t>(n)] & 0x3FF,
                      (0x0400u + 16 * static_cast<uint32_t>(n) + 4) & 0x3FF);
            EXPECT_EQ(s.attribute2[static_cast<size_t>(n)] & 0xFC00, 0x5000u);
        }
    }
    // Arrival X of objects 0-6 and Y before the first bounce step.
    const uint32_t arrival_x[7] = {173, 150, 127, 104, 80, 57, 34};
    for (int32_t n = 0; n < 7; ++n) {
        const int32_t frame = 5 * (6 - n) + 8 + 62;
        const uint32_t first = snapshots[static_cast<size_t>(frame - 16)].first[static_cast<size_t>(n)];
        EXPECT_EQ((first >> 16) & 0x1FF, arrival_x[n]) << n;
        EXPECT_EQ(first & 0xFF, (32u + machine.firmware[kBounce]) & 0xFF) << n;
    }
}

TEST_F(Intro, RequestSongAtFrame64StartsNothing) {
    request_case(64, 65, 0x12345678, false);
}
TEST_F(Intro, RequestSongAtFrame65StartsAndTheWaitStageFollows) {
    request_case(65, 400, 0x12345678, true);
}
TEST_F(Intro, RequestSongAtFrame144StartsNothing) {
    request_case(144, 400, 0x12345678, false);
}
TEST_F(Intro, RequestSongNeverStartsWhenTheRequestWordIsAllOnes) {
    request_case(30, 400, 0xFFFFFFFF, false);
}

TEST_F(Intro, FailedHeaderWaitsForTheLinkReceiver) {
    place_header(true);
    on_driver_frame = [&](size_t i) {
        if (i == 400) poll_result = 0x101; // low byte 1: an image arrived
    };
    ASSERT_TRUE(run_intro(8000000));
    ASSERT_GT(snapshots.size(), 400u);
    for (size_t i = 195; i <= 400; ++i)
        ASSERT_EQ(snapshots[i].r7, 1u) << "r7 holds the failed check in the wait stage";
    EXPECT_EQ(machine.peek8(kStatus + 11), 1) << "no wait song after a failed check";
    EXPECT_EQ(machine.peek8(kStatus + 7), 0);
    EXPECT_EQ(machine.peek8(kStatus + 10), 1);
    EXPECT_EQ(song_starts(), (std::vector<uint32_t>{kSong16, kSong162}));
    ASSERT_EQ(stubs.at(0x09C2)->calls.size(), 2u);
    EXPECT_EQ(stubs.at(0x09C2)->calls[1].r[0], 0xDEu);
    EXPECT_EQ(snapshots.size(), 401u + 51u) << "fade-out right after the poll reported";
}

TEST_F(Intro, FailedHeaderWithoutALinkPartnerNeverReturns) {
    place_header(true);
    EXPECT_FALSE(run_intro(1500000));
    EXPECT_GT(snapshots.size(), 260u);
    EXPECT_EQ(snapshots.back().r7, 1u);
    EXPECT_EQ(stubs.at(0x09C2)->calls.size(), 1u);
}

} // namespace
} // namespace tovaquarn::test
