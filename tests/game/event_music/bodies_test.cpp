// The bodies of sound events 1 to 28 through the dispatcher, against expected music calls and event
// changes written out per case from the bodies' rules.
#include <algorithm>

#include "event_music_fixture.h"

namespace tovaquarn::test::event_music {
namespace {

inline constexpr uint32_t kCurrentRoom = 0x0300002D;
inline constexpr uint32_t kNavigationRoom = 0x03000048;
inline constexpr uint32_t kLastElevator = 0x03000049;
// The bytes two late bodies test (their addresses come from the bodies' words); set like the
// elevator byte by the cases.
inline constexpr uint32_t kTestedByte = 0x03000F61;
inline constexpr uint32_t kSecondByte = 0x03000F63;

struct Call {
    uint32_t entry;
    uint32_t r0, r1, r2;  // compared only as far as the callee takes arguments
    bool operator==(const Call&) const = default;
};

constexpr uint32_t kKeep = 0xFFFF'FFFF;  // expected counter: unchanged
constexpr uint32_t kNext = 0xFFFF'FFFE;  // expected counter: advanced by one

struct BodyCase {
    uint32_t event;
    uint32_t kind;
    uint32_t r3;
    uint8_t area, destination, current, navigation, elevator;
    std::vector<Call> calls;
    uint32_t counter;  // kKeep, kNext or the value set (previous kept)
};

constexpr uint32_t X = 0xEE;  // a room no case matches
constexpr uint32_t R3 = 0xC0DE;

Call play(uint32_t t, uint32_t m) { return {kPlayMusic, t, m, 0}; }
Call fade(uint32_t f) { return {kFadeMusic, f, 0, 0}; }
Call fade_to(uint32_t f, uint32_t t, uint32_t m) { return {kFadeToMusic, f, t, m}; }

const BodyCase kCases[] = {
    {1, 128, R3, 0, X, X, X, X, {play(30, 2)}, kNext},
    {2, 128, 1, 0, 20, X, X, X, {fade(60)}, kKeep},
    {2, 128, 2, 0, X, 20, X, X, {play(43, 2)}, kNext},
    {2, 128, 2, 0, X, 21, X, X, {}, kKeep},
    {2, 128, 2, 1, X, 20, X, X, {}, kKeep},
    {2, 128, 1, 0, 21, 20, X, X, {}, kKeep},
    {2, 128, 3, 0, 20, 20, X, X, {}, kKeep},
    {4, 128, 1, 0, X, X, 0, X, {fade(60)}, kKeep},
    {4, 128, 2, 0, X, X, 0, X, {play(44, 2)}, kNext},
    {4, 128, 2, 0, X, X, 1, X, {}, kKeep},
    {4, 128, 5, 0, X, X, 0, X, {}, kKeep},
    {6, 128, R3, 3, X, X, X, X, {fade(180)}, kNext},
    {7, 128, R3, 0, X, X, X, 0, {play(3, 2)}, kNext},
    {7, 128, R3, 0, X, X, X, 1, {}, kKeep},
    {8, 128, 2, 0, X, 13, X, X, {play(46, 2)}, kNext},
    {8, 128, 1, 0, 13, X, X, X, {fade(60)}, kKeep},
    {9, 128, 1, 0, 60, X, X, X, {fade(60)}, kKeep},
    {9, 128, 2, 0, X, 60, X, X, {play(30, 2)}, 8},
    {9, 128, 2, 0, X, 59, X, X, {}, kKeep},
    {9, 128, 2, 2, X, 60, X, X, {}, kKeep},
    {11, 128, R3, 4, X, X, 3, X, {play(52, 2), {kPlayTemporaryMusic, 51, 0, 0}}, kNext},
    {11, 128, R3, 0, X, X, 4, X, {}, kKeep},
    {12, 128, R3, 0, X, 35, X, X, {fade_to(30, 44, 2)}, kNext},
    {12, 128, R3, 0, X, 14, X, X, {}, kKeep},
    {13, 128, 1, 0, 38, X, X, X, {fade(60)}, kKeep},
    {13, 128, 2, 0, X, 38, X, X, {play(24, 2)}, kNext},
    {15, 128, R3, 0, X, 14, X, X, {fade_to(30, 44, 2)}, kNext},
    {15, 128, R3, 1, X, 14, X, X, {}, kKeep},
    {17, 128, R3, 5, X, X, X, X, {{kStopCurrentMusic, 0, 0, 0}, {kSoundStop, 252, 0, 0}}, kNext},
    {18, 128, R3, 0, X, X, X, X, {play(49, 2)}, kNext},
    {19, 128, R3, 0, X, X, X, X, {fade(300)}, kNext},
    {20, 128, R3, 0, X, X, X, X, {{kSoundPlay3b1c, 553, 0, 0}}, kNext},
    {21, 128, R3, 6, X, X, X, X, {play(30, 2)}, kNext},
    {22, 128, 2, 0, X, X, 4, X, {play(11, 3)}, kNext},
    {22, 128, 1, 0, X, X, 4, X, {fade(60)}, kKeep},
    {24, 128, 2, 1, X, 40, X, X, {play(24, 6)}, kNext},
    {24, 128, 2, 1, X, 41, X, X, {}, kKeep},
    {26, 128, 2, 1, X, 41, X, X, {play(4, 3)}, kNext},
    {26, 128, 2, 1, X, 40, X, X, {}, kKeep},
    {26, 128, 1, 1, 41, X, X, X, {fade(60)}, kKeep},
    {26, 128, 1, 1, 40, 41, X, X, {}, kKeep},
    {27, 128, 1, 0, X, X, 4, X, {fade(60)}, kKeep},
    {27, 128, 2, 0, X, X, 3, X, {}, kKeep},
    {28, 33, R3, 1, 1, X, X, X, {fade(60)}, kNext},
    {28, 33, R3, 1, 2, X, X, X, {}, kKeep},
    {28, 7, R3, 1, 1, X, X, X, {}, 30},
    {28, 7, R3, 0, X, X, X, X, {}, kKeep},
    {28, 128, R3, 1, 1, X, X, X, {}, kKeep},
    // Events 29 to 54.
    {29, 128, R3, 1, X, 1, X, X, {play(4, 0)}, 30},
    {29, 128, R3, 1, X, 2, X, X, {}, kKeep},
    {29, 128, R3, 2, X, 1, X, X, {}, kKeep},
    {30, 128, R3, 5, X, X, X, 3, {fade(300)}, kNext},
    {30, 128, R3, 5, X, X, X, 4, {}, kKeep},
    {31, 128, R3, 2, X, 29, X, X, {{kPlayMusicWithFadeIn, 30, 300, 4}}, kNext},
    {31, 128, R3, 2, X, 28, X, X, {}, kKeep},
    {32, 128, 1, 0, X, X, X, 6, {fade(60)}, kKeep},
    {32, 128, 2, 0, X, X, X, 6, {play(11, 4)}, kNext},
    {34, 128, 2, 2, X, 0, X, X, {play(6, 0)}, kNext},
    {37, 128, 1, 2, 18, X, X, X, {fade(60)}, kKeep},
    {37, 128, 2, 2, X, 18, X, X, {play(24, 4)}, kNext},
    {39, 128, 2, 2, X, 18, X, X, {}, kKeep},
    {39, 128, 2, 2, X, 17, X, X, {play(6, 0)}, kNext},
    {40, 128, R3, 0, X, X, X, X, {fade_to(30, 21, 8)}, kNext},
    {41, 128, 1, 2, 44, X, X, X, {fade(60)}, kKeep},
    {44, 128, R3, 0, X, X, X, X, {fade(200)}, kNext},
    {45, 128, R3, 0, X, X, X, 3, {play(30, 11)}, kNext},
    {45, 128, R3, 0, X, X, X, 2, {}, kKeep},
    {46, 128, 2, 0, X, X, X, 7, {play(11, 11)}, kNext},
    {48, 128, 2, 4, X, 0, X, X, {play(9, 0)}, kNext},
    {49, 128, 2, 4, X, 31, X, X, {play(95, 5)}, kNext},
    {50, 128, 1, 4, 42, X, X, X, {fade(40)}, kKeep},
    {50, 128, 2, 4, X, 42, X, X, {play(24, 6)}, kNext},
    {52, 128, 2, 4, X, 42, X, X, {}, kKeep},
    {52, 128, 1, 4, 41, X, X, X, {fade(60)}, kKeep},
    {54, 128, 1, 3, 4, X, X, X, {fade(30)}, kKeep},
    {54, 128, 2, 3, X, 4, X, X, {play(15, 10)}, kNext},
    // Events 56 to 81.
    {56, 128, 1, 3, 5, X, X, X, {fade(30)}, kKeep},
    {56, 128, 1, 3, 4, X, X, X, {}, kKeep},
    {56, 128, 2, 3, X, 5, X, X, {play(7, 10)}, kNext},
    {57, 128, 1, 3, 21, X, X, X, {fade(30)}, kKeep},
    {57, 128, 2, 3, X, 21, X, X, {play(15, 10)}, kNext},
    {59, 128, 1, 3, 20, X, X, X, {fade(60)}, kKeep},
    {59, 128, 2, 3, X, 21, X, X, {}, kKeep},
    {60, 128, R3, 3, X, 23, X, X, {}, kNext},
    {60, 128, R3, 3, X, 22, X, X, {}, kKeep},
    {61, 128, R3, 3, X, 22, X, X, {fade_to(20, 7, 0)}, kNext},
    {61, 128, R3, 3, X, 23, X, X, {}, kKeep},
    {63, 128, R3, 0, X, X, X, X, {fade(30)}, kNext},
    {64, 128, R3, 0, X, X, X, X, {fade_to(120, 30, 11), {kSoundPlay, 252, 0, 0}}, kNext},
    {65, 128, 2, 0, X, X, 9, X, {play(11, 11)}, kNext},
    {65, 128, 1, 0, X, X, 9, X, {fade(60)}, kKeep},
    {67, 128, 2, 6, X, 0, X, X, {play(10, 0)}, kNext},
    {68, 128, R3, 0, X, X, X, X, {fade_to(10, 21, 8)}, kNext},
    {69, 128, 1, 6, 10, X, X, X, {fade(70)}, kKeep},
    {70, 128, 2, 6, X, 12, X, X, {play(24, 6)}, kNext},
    {72, 128, 2, 6, X, 13, X, X, {}, kKeep},
    {72, 128, 2, 6, X, 14, X, X, {play(10, 0)}, kNext},
    {74, 128, 2, 5, X, 7, X, X, {play(8, 0)}, kNext},
    {77, 128, 1, 5, X, X, X, 0, {fade(70)}, kKeep},
    {77, 128, 2, 5, X, 0, X, 1, {play(90, 11), {kPlayAndRememberSound, 719, 0, 0}}, kNext},
    {77, 128, 2, 5, X, 1, X, 0, {}, kKeep},
    {78, 128, R3, 0, X, X, 5, X, {{kFadeRememberedSound, 0, 0, 0}}, kNext},
    {78, 128, R3, 0, X, X, 6, X, {}, kKeep},
    // Events 82 to 116.
    {82, 128, 1, 3, 29, X, X, X, {fade(60)}, kKeep},
    {82, 128, 2, 3, X, 29, X, X, {play(7, 0)}, kNext},
    {82, 128, 1, 3, X, 29, X, X, {}, kKeep},
    {82, 128, 2, 4, X, 29, X, X, {}, kKeep},
    {84, 128, 2, 0, X, 46, X, X, {play(92, 10)}, kNext},
    {85, 128, 1, 0, 20, X, X, X, {fade(60)}, kKeep},
    {85, 128, 2, 0, X, 20, X, X, {play(44, 10)}, 84},
    {85, 128, 2, 0, X, 21, X, X, {}, kKeep},
    {87, 128, R3, 6, X, X, X, X, {fade_to(30, 30, 0)}, 84},
    {89, 128, 2, 5, X, 7, X, X, {play(8, 0)}, kNext},
    {91, 128, 1, 5, 43, X, X, X, {fade(60)}, kKeep},
    {92, 128, R3, 6, X, X, X, X, {fade_to(10, 21, 8)}, kNext},
    {93, 128, 1, 5, 22, X, X, X, {fade(70)}, kKeep},
    {93, 128, 2, 5, X, 22, X, X, {play(8, 0)}, kNext},
    {95, 128, R3, 1, X, X, X, X, {fade_to(96, 3, 11)}, kNext},
    {96, 128, R3, 0, X, X, X, 31, {fade_to(30, 92, 11)}, kNext},
    {96, 128, R3, 1, X, X, X, 31, {}, kKeep},
    {96, 128, R3, 0, X, X, X, 30, {}, kKeep},
    {97, 128, R3, 3, X, X, X, 0, {}, kNext},
    {97, 128, R3, 3, X, X, X, 1, {}, kKeep},
    {99, 128, R3, 3, X, X, X, X, {fade(0)}, kNext},
    {100, 128, R3, 3, X, X, X, X, {play(89, 10)}, kNext},
    {101, 128, 1, 0, 49, X, X, X, {fade(50)}, kKeep},
    {102, 128, 2, 0, X, 86, X, X, {play(24, 6)}, kNext},
    {104, 33, R3, 0, X, X, X, 51, {fade(60)}, 105},
    {104, 33, R3, 0, X, X, X, 54, {fade_to(30, 3, 10)}, 106},
    {104, 33, R3, 0, X, X, X, 55, {}, kKeep},
    {104, 34, 2, 0, X, X, X, 51, {}, kKeep},
    {104, 33, R3, 1, X, X, X, 51, {}, kKeep},
    {105, 128, R3, 0, X, X, X, 51, {play(3, 10)}, kNext},
    {105, 128, R3, 0, X, X, X, 50, {}, kKeep},
    {106, 128, R3, 4, X, X, X, X, {{kStopCurrentMusic, 0, 0, 0}}, kNext},
    {107, 128, R3, 4, X, X, X, X, {play(46, 10)}, kNext},
    {108, 128, 1, 4, X, X, X, 10, {fade(60)}, kKeep},
    {108, 128, 2, 4, X, X, X, 10, {play(11, 10)}, kNext},
    {108, 128, 2, 4, X, X, X, 11, {}, kKeep},
    {108, 128, 0, 4, X, X, X, 10, {}, kKeep},
    {110, 128, 1, 2, 24, X, X, X, {fade(2)}, kKeep},
    {110, 128, 2, 2, X, 24, X, X, {play(21, 8)}, kNext},
    {111, 128, 1, 0, 55, X, X, X, {fade(2)}, kKeep},
    {111, 128, 2, 0, X, 55, X, X, {play(30, 0)}, kNext},
    {112, 128, R3, 2, X, X, X, 24, {play(21, 8)}, 111},
    {112, 128, R3, 2, X, X, X, 25, {}, kKeep},
    {114, 128, R3, 2, X, X, X, 32, {}, 116},
    {114, 128, R3, 2, X, X, X, 31, {}, kKeep},
    {115, 128, R3, 2, X, X, X, 32, {play(6, 0)}, kNext},
    {116, 128, 1, 2, 22, X, X, X, {fade(50)}, kKeep},
    {116, 128, 2, 2, X, 22, X, X, {play(68, 7)}, kNext},
    // Events 118 to 155.
    {118, 33, 1, 2, 12, X, X, X, {fade(50)}, kKeep},
    {118, 34, 2, 2, X, 12, X, X, {play(6, 0)}, kNext},
    {118, 128, 2, 3, 12, 12, X, X, {}, kKeep},
    {118, 128, 1, 2, 13, 12, X, X, {}, kKeep},
    {120, 128, 2, 5, X, 0, X, X, {play(50, 10)}, kNext},
    {121, 128, 1, 5, 20, X, X, X, {fade(50)}, kKeep},
    {123, 128, 2, 5, X, 27, X, X, {play(44, 10)}, kNext},
    {124, 128, 2, 4, X, 14, X, X, {play(60, 0)}, kNext},
    {128, 128, R3, 0, X, 26, X, X, {fade(200)}, kNext},
    {128, 128, R3, 0, X, 25, X, X, {}, kKeep},
    {129, 128, R3, 5, X, X, X, 4, {play(30, 11)}, kNext},
    {129, 128, R3, 5, X, X, X, 5, {}, kKeep},
    {130, 128, 1, 6, X, X, 9, X, {fade(50)}, kKeep},
    {130, 128, 2, 3, X, X, 9, X, {play(11, 11)}, kNext},
    {130, 128, 3, 3, X, X, 9, X, {}, kKeep},
    {130, 128, 2, 3, X, X, 8, X, {}, kKeep},
    {132, 128, 2, 6, X, 0, X, X, {play(10, 0)}, kNext},
    {133, 128, R3, 2, X, X, X, X, {{kPlayAndRememberSound, 712, 0, 0}}, kNext},
    {135, 128, 1, 6, 16, X, X, X, {fade(20)}, kKeep},
    {135, 128, 2, 6, X, 16, X, X, {play(27, 7), {kFadeRememberedSound, 0, 0, 0}}, kNext},
    {135, 128, 2, 6, X, 15, X, X, {}, kKeep},
    {137, 128, R3, 6, X, 16, X, X, {}, kKeep},
    {137, 128, R3, 6, X, 17, X, X, {{kPlayAndRememberSound, 712, 0, 0}}, kNext},
    {138, 128, 1, 0, 78, X, X, X, {fade(40), {kFadeRememberedSound, 0, 0, 0}}, kKeep},
    {138, 128, 2, 0, X, 78, X, X, {play(95, 10)}, kNext},
    {139, 128, R3, 0, X, X, X, X, {fade(20)}, kNext},
    {140, 128, 1, 0, 79, X, X, X, {fade(60)}, kKeep},
    {140, 128, 2, 0, X, 79, X, X, {play(23, 10), {kPlayAndRememberSound, 0x2C9, 0, 0}}, kNext},
    {140, 128, 1, 1, 79, X, X, X, {}, kKeep},
    {141, 128, R3, 6, X, X, X, X, {fade(600), {kFadeRememberedSound, 0, 0, 0}}, kNext},
    {142, 128, R3, 0, X, X, X, X, {play(3, 10)}, kNext},
    {145, 128, R3, 0, X, X, X, X, {fade(300)}, kNext},
    {146, 128, R3, 0, X, X, X, 10, {play(30, 10)}, kNext},
    {147, 128, 1, 1, 30, X, X, X, {fade(40)}, kKeep},
    {148, 128, 2, 1, X, 27, X, X, {play(24, 6)}, kNext},
    {150, 128, 1, 1, 26, X, X, X, {fade(40)}, kKeep},
    {150, 128, 2, 1, X, 26, X, X, {play(50, 10)}, kNext},
    {151, 128, 1, 0, X, X, 4, X, {fade(60)}, kKeep},
    {151, 128, 2, 0, X, X, 4, X, {play(11, 10)}, kNext},
    {153, 128, 1, 0, 85, X, X, X, {fade(60)}, kKeep},
    {153, 128, 2, 0, X, 85, X, X, {play(46, 10)}, kNext},
    {155, 128, 1, 0, 63, X, X, X, {fade(0)}, kKeep},
    {155, 128, 2, 0, X, 63, X, X, {play(88, 7)}, kNext},
    {155, 128, 2, 0, X, 62, X, X, {}, kKeep},
};

// Event -> body address, as the cartridge's jump table holds them.
const std::pair<uint32_t, uint32_t> kBodies[] = {
    {1, 0x0807045C},  {2, 0x08070464},  {4, 0x080704A4},  {6, 0x080704CC},  {7, 0x080704D6},
    {8, 0x080704F0},  {9, 0x08070530},  {11, 0x08070588}, {12, 0x080705AC}, {13, 0x080705D4},
    {15, 0x08070614}, {17, 0x0807063C}, {18, 0x0807064A}, {19, 0x08070652}, {20, 0x0807065E},
    {21, 0x0807066C}, {22, 0x08070674}, {24, 0x0807069C}, {26, 0x080706DC}, {27, 0x0807071C},
    {28, 0x08070744},  {29, 0x08070776},  {30, 0x080707A4},  {31, 0x080707C0},  {32, 0x080707EC},
    {34, 0x08070814},  {37, 0x08070854},  {39, 0x08070894},  {40, 0x080708D4},  {41, 0x080708E2},
    {44, 0x08070920},  {45, 0x0807092A},  {46, 0x08070944},  {48, 0x0807096C},  {49, 0x080709AC},
    {50, 0x080709EC},  {52, 0x08070A2C},  {54, 0x08070A6C},  {56, 0x08070AA8},  {57, 0x08070AE4},  {59, 0x08070B28},  {60, 0x08070B68},
    {61, 0x08070B88},  {63, 0x08070BB0},  {64, 0x08070BBA},  {65, 0x08070BCE},  {67, 0x08070C06},
    {68, 0x08070BF8},  {69, 0x08070C44},  {70, 0x08070C80},  {72, 0x08070CC0},  {74, 0x08070D00},
    {77, 0x08070D40},  {78, 0x08070D94},  {82, 0x08070DAC},  {84, 0x08070DE8},  {85, 0x08070E24},  {87, 0x08070E68},  {89, 0x08070E80},  {91, 0x08070EB4},
    {92, 0x08070EE8},  {93, 0x08070EF4},  {95, 0x08070F30},  {96, 0x08070F3C},  {97, 0x08070F60},
    {99, 0x08070F70},  {100, 0x08070F78}, {101, 0x08070F7E}, {102, 0x08070FB4}, {104, 0x08070FE8}, {105, 0x08071030},
    {106, 0x0807104C}, {107, 0x08071052}, {108, 0x08071058}, {110, 0x08071078}, {111, 0x080710AC},
    {112, 0x080710E8}, {114, 0x08071114}, {115, 0x08071148}, {116, 0x08071164}, {118, 0x08071198}, {120, 0x080711CC}, {121, 0x08071200}, {123, 0x08071234},
    {124, 0x08071268}, {128, 0x0807129C}, {129, 0x080712BC}, {130, 0x080712D0}, {132, 0x080712F0},
    {133, 0x0807132C}, {135, 0x08071336}, {137, 0x08071380}, {138, 0x080713A0}, {139, 0x080713E0},
    {140, 0x080713E8}, {141, 0x08071434}, {142, 0x08071442}, {145, 0x08071448}, {146, 0x08071452},
    {147, 0x08071468}, {148, 0x0807149C}, {150, 0x080714C8}, {151, 0x08071500}, {153, 0x0807151C},
    {155, 0x08071554}};

class BodiesTest : public EventMusicTest {
  protected:
    void SetUp() override {
        EventMusicTest::SetUp();
        relocate_variable(kCurrentRoom, 1, "gCurrentRoom");
        relocate_variable(kNavigationRoom, 1, "gCurrentNavigationRoom");
        relocate_variable(kLastElevator, 1, "gLastElevatorUsed");
        for (uint32_t w : {0x0807049Cu, 0x08070528u, 0x08070550u, 0x0807060Cu, 0x080706D4u, 0x08070714u,
                           0x08070764u})
            cart.word(w, kDestinationRoom);
        for (uint32_t w : {0x080704A0u, 0x0807052Cu, 0x08070580u, 0x080705D0u, 0x08070610u, 0x08070638u,
                           0x080706D8u, 0x08070718u})
            cart.word(w, kCurrentRoom);
        for (uint32_t w : {0x080704C8u, 0x080705A8u, 0x08070698u, 0x08070740u}) cart.word(w, kNavigationRoom);
        cart.word(0x080704ECu, kLastElevator);
        for (uint32_t w : {0x080711C4u, 0x080711F8u, 0x0807122Cu, 0x08071260u, 0x08071294u, 0x0807130Cu,
                           0x08071354u, 0x080713C0u, 0x08071404u, 0x08071494u, 0x080714C0u, 0x080714E4u,
                           0x08071538u, 0x08071570u})
            cart.word(w, kDestinationRoom);
        for (uint32_t w : {0x080711C8u, 0x080711FCu, 0x08071230u, 0x08071264u, 0x08071298u, 0x08071328u,
                           0x0807137Cu, 0x080713DCu, 0x0807142Cu, 0x08071498u, 0x080714C4u, 0x080714FCu,
                           0x08071550u, 0x080715A0u, 0x080712B8u, 0x0807139Cu})
            cart.word(w, kCurrentRoom);
        cart.word(0x080712ECu, kNavigationRoom);
        cart.word(0x08071518u, kNavigationRoom);
        cart.word(0x080712CCu, kTestedByte);
        cart.word(0x08071464u, kTestedByte);
        cart.word(0x08071430u, 0x2C9);
        for (uint32_t w : {0x08070DE0u, 0x08070E1Cu, 0x08070EACu, 0x08070EE0u, 0x08070F10u, 0x08070FACu,
                           0x08070FE0u, 0x080710A4u, 0x080710C8u, 0x08071190u})
            cart.word(w, kDestinationRoom);
        for (uint32_t w : {0x08070DE4u, 0x08070E20u, 0x08070EB0u, 0x08070EE4u, 0x08070F2Cu, 0x08070FB0u,
                           0x08070FE4u, 0x080710A8u, 0x080710E4u, 0x08071194u})
            cart.word(w, kCurrentRoom);
        for (uint32_t w : {0x08070F5Cu, 0x08070F6Cu, 0x08071048u, 0x08071074u, 0x08071160u, 0x0807100Cu,
                           0x0807110Cu})
            cart.word(w, kTestedByte);
        cart.word(0x08070E40u, kDestinationRoom);
        for (uint32_t w : {0x08070ADCu, 0x08070B04u, 0x08070B60u, 0x08070C3Cu, 0x08070C78u, 0x08070CB8u,
                           0x08070CF8u, 0x08070D38u})
            cart.word(w, kDestinationRoom);
        for (uint32_t w : {0x08070AE0u, 0x08070B24u, 0x08070B64u, 0x08070B84u, 0x08070BACu, 0x08070C40u,
                           0x08070C7Cu, 0x08070CBCu, 0x08070CFCu, 0x08070D3Cu, 0x08070D8Cu})
            cart.word(w, kCurrentRoom);
        cart.word(0x08070BF4u, kNavigationRoom);
        cart.word(0x08070DA8u, kNavigationRoom);
        cart.word(0x08070D60u, kTestedByte);
        cart.word(0x08070D90u, 719);
        for (uint32_t w : {0x0807084Cu, 0x0807088Cu, 0x080708CCu, 0x08070918u, 0x080709A4u, 0x080709E4u,
                           0x08070A24u, 0x08070A64u, 0x08070AA0u})
            cart.word(w, kDestinationRoom);
        for (uint32_t w : {0x0807079Cu, 0x080707E8u, 0x08070850u, 0x08070890u, 0x080708D0u, 0x0807091Cu,
                           0x080709A8u, 0x080709E8u, 0x08070A28u, 0x08070A68u, 0x08070AA4u})
            cart.word(w, kCurrentRoom);
        for (uint32_t w : {0x080707BCu, 0x08070810u, 0x08070968u}) cart.word(w, kTestedByte);
        cart.word(0x08070940u, kLastElevator);
        cart.word(0x080707A0u, kCounter);
        cart.word(0x08070E64u, kCurrentRoom);
        for (uint32_t w : {0x08070E7Cu, 0x08071010u, 0x0807102Cu, 0x08071110u}) cart.word(w, kCounter);
        // Event 114's two bytes: the first is the tested byte, the second the elevator byte's
        // neighbour, set to 77 here and to 76 by the fade case below.
        cart.word(0x08071138u, kTestedByte);
        cart.word(0x0807113Cu, kSecondByte);
        machine.poke8(kSecondByte, 77);
        cart.word(0x08070584u, kCounter);
        cart.word(0x08070668u, 553);
        for (auto [event, address] : kBodies) body(event, address);
        for (uint32_t e : {kFadeToMusic, kStopCurrentMusic, kSoundStop, kSoundPlay3b1c, kPlayTemporaryMusic, kSoundPlay, kPlayMusicWithFadeIn,
                           kPlayAndRememberSound, kFadeRememberedSound})
            stubs.push_back(&stub(e));
        stubs.push_back(play_music);
        stubs.push_back(fade_music);
    }
    std::vector<StubRecord*> stubs;

    std::vector<Call> calls() {
        std::vector<std::pair<uint64_t, Call>> all;
        for (StubRecord* s : stubs)
            for (const StubCall& c : s->calls) {
                const uint32_t entry = s->entry & ~1u;
                Call call{entry, c.r[0] & 0xFFFF, 0, 0};
                if (entry == kPlayMusic || entry == kPlayTemporaryMusic || entry == kFadeToMusic ||
                    entry == kPlayMusicWithFadeIn)
                    call.r1 = c.r[1] & 0xFFFF;
                if (entry == kFadeToMusic || entry == kPlayMusicWithFadeIn) call.r2 = c.r[2] & 0xFF;
                if (entry == kStopCurrentMusic || entry == kFadeRememberedSound) call.r0 = 0;
                all.push_back({c.order, call});
            }
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Call> out;
        for (const auto& [order, call] : all) out.push_back(call);
        return out;
    }
};

TEST_F(BodiesTest, each_body_makes_its_music_change_and_moves_the_event_as_its_rules_say) {
    for (const BodyCase& c : kCases) {
        for (StubRecord* s : stubs) s->calls.clear();
        machine.poke8(kCurrentArea, c.area);
        machine.poke8(kDestinationRoom, c.destination);
        machine.poke8(kCurrentRoom, c.current);
        machine.poke8(kNavigationRoom, c.navigation);
        machine.poke8(kLastElevator, c.elevator);
        machine.poke8(kTestedByte, c.elevator);
        set_counter(c.event);
        set_previous(0x8765);
        reg(3) = c.r3;
        set_args({c.kind});
        const CallResult r = call_routine(kSoundEventUpdateMusic);
        ASSERT_TRUE(r.returned) << c.event;
        EXPECT_EQ(calls(), c.calls) << "event " << c.event << " r3 " << c.r3;
        const uint32_t expected = c.counter == kKeep ? c.event : c.counter == kNext ? c.event + 1 : c.counter;
        EXPECT_EQ(counter(), expected) << "event " << c.event << " r3 " << c.r3;
        EXPECT_EQ(previous(), c.counter == kNext ? c.event : 0x8765u) << "event " << c.event;
    }
}

TEST_F(BodiesTest, event_114_fades_and_advances_unless_its_second_byte_is_77) {
    machine.poke8(kCurrentArea, 2);
    machine.poke8(kTestedByte, 32);
    machine.poke8(kSecondByte, 76);
    set_counter(114);
    set_previous(0x8765);
    set_args({128});
    call_routine(kSoundEventUpdateMusic);
    EXPECT_EQ(calls(), (std::vector<Call>{fade(30)}));
    EXPECT_EQ(counter(), 115u);
    EXPECT_EQ(previous(), 114u);
}

} // namespace
} // namespace tovaquarn::test::event_music
