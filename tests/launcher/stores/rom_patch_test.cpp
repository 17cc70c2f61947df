// IPS, IPS32 and BPS application against patches built here: results, hashes and every refusal.
#include "launcher/stores/rom_patch.h"

#include "launcher/stores/patch_builders.h"

#include <gtest/gtest.h>

#include <random>

namespace tovaquarn {
namespace {

using test::BpsBuilder;
using test::Bytes;
using test::bytes_of;
using test::IpsBuilder;

Bytes counting_source(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(i * 7 + 1);
    return out;
}

std::string sha1_text(const Bytes& data) {
    uint8_t digest[20];
    quarnui_sha1_compute(data.data(), data.size(), digest);
    char text[41];
    quarnui_sha1_hex(digest, text);
    return text;
}

TEST(RomPatch, detects_formats_by_signature) {
    EXPECT_EQ(ips_detect_format(bytes_of("PATCH")), kPatchIps);
    EXPECT_EQ(ips_detect_format(bytes_of("IPS32")), kPatchIps32);
    EXPECT_EQ(ips_detect_format(bytes_of("BPS1")), kPatchBps);
    EXPECT_EQ(ips_detect_format(bytes_of("PATC")), kPatchUnknown);
    EXPECT_EQ(ips_detect_format(bytes_of("BPS")), kPatchUnknown);
    EXPECT_EQ(ips_detect_format(bytes_of("UPS1xx")), kPatchUnknown);
}

// Each case builds its expected image by hand from the source, independently of the applier.
TEST(RomPatch, ips_records_build_the_expected_image) {
    const Bytes source = counting_source(32);
    struct Case {
        const char* name;
        Bytes patch;
        Bytes expected;
    };
    std::vector<Case> cases;
    cases.push_back({"marker only gives a copy", IpsBuilder().end().bytes, source});
    {
        Bytes expected = source;
        expected[4] = 0xAA;
        expected[5] = 0xBB;
        for (int i = 10; i < 14; ++i)
            expected[i] = 0x5C;
        cases.push_back({"data and run records", IpsBuilder().data(4, {0xAA, 0xBB}).run(10, 4, 0x5C).end().bytes, expected});
    }
    {
        Bytes expected = source;
        expected[0] = 0x11;
        cases.push_back({"one record without marker", IpsBuilder().data(0, {0x11}).bytes, expected});
    }
    {
        Bytes expected = source;
        expected.resize(40, 0);
        expected[40 - 2] = 0xEE;
        expected[40 - 1] = 0xFF;
        cases.push_back({"record past the end zero-fills the gap", IpsBuilder().data(38, {0xEE, 0xFF}).end().bytes, expected});
    }
    {
        Bytes expected = source;
        expected.resize(48, 0x77);
        cases.push_back({"run past the end extends", IpsBuilder().run(32, 16, 0x77).end().bytes, expected});
    }
    cases.push_back({"zero-length run changes nothing", IpsBuilder().run(3, 0, 0x99).end().bytes, source});
    {
        // A truncation size after the marker is not read: the output keeps its full length.
        Bytes expected = source;
        expected[1] = 0x42;
        cases.push_back({"truncation trailer ignored", IpsBuilder().data(1, {0x42}).end().raw({0x00, 0x00, 0x08}).bytes, expected});
    }
    {
        // An offset spelling "EOF" (0x454F46) is the end marker, so the record after it is never applied.
        Bytes expected = source;
        expected[2] = 0x10;
        cases.push_back({"offset spelling EOF ends the patch",
                         IpsBuilder().data(2, {0x10}).data(0x454F46, {0x01, 0x02}).bytes, expected});
    }
    {
        Bytes expected = source;
        expected[31] = 0xD0;
        expected.push_back(0xD1);
        cases.push_back({"IPS32 record across the end", IpsBuilder(true).data(31, {0xD0, 0xD1}).end().bytes, expected});
    }
    for (const Case& c : cases) {
        Bytes out;
        std::string error;
        ASSERT_TRUE(rom_patch_apply(source, c.patch, out, &error)) << c.name << ": " << error;
        EXPECT_EQ(out, c.expected) << c.name;
        EXPECT_EQ(sha1_text(out), sha1_text(c.expected)) << c.name;
    }
}

TEST(RomPatch, ips_offset_just_below_the_marker_extends_the_image) {
    const Bytes source = counting_source(16);
    Bytes out;
    ASSERT_TRUE(ips_apply(source, IpsBuilder().data(0x454F45, {0xAB}).end().bytes, out, nullptr));
    ASSERT_EQ(out.size(), 0x454F46u);
    EXPECT_EQ(out[0x454F45], 0xAB);
    EXPECT_EQ(out[0x454F44], 0);
    EXPECT_TRUE(std::equal(source.begin(), source.end(), out.begin()));
}

TEST(RomPatch, malformed_ips_patches_are_refused_with_a_reason) {
    const Bytes source = counting_source(32);
    struct Case {
        const char* name;
        Bytes patch;
        const char* reason;
    };
    const Case cases[] = {
        {"signature only", bytes_of("PATCH"), "no record"},
        {"too short", bytes_of("PAT"), "not an IPS"},
        {"wrong signature", bytes_of("PATCXYZ"), "not an IPS"},
        {"size cut off", IpsBuilder().offset(1).raw({0x00}).bytes, "truncated record"},
        {"data cut off", IpsBuilder().offset(1).be16(4).raw({1, 2}).bytes, "truncated record data"},
        {"run cut off", IpsBuilder().offset(1).be16(0).be16(4).bytes, "truncated run"},
        {"beyond the image limit", IpsBuilder(true).data(0x04000000, {1}).end().bytes, "64 MiB"},
        {"run beyond the image limit", IpsBuilder(true).run(0x03FFFFFF, 2, 0).end().bytes, "64 MiB"},
    };
    for (const Case& c : cases) {
        Bytes out = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(rom_patch_apply(source, c.patch, out, &error)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(RomPatch, bps_actions_rebuild_the_target) {
    const Bytes source = bytes_of("ABCDEFGHIJKLMNOP");
    // Target: "ABCD" (source read), "xyz" (literal), "zzzzz" (target copy repeating the byte just
    // written), "MNOP" (source copy forward), "IJ" (source copy back), "ABCDx" (target copy from the start).
    const Bytes target = bytes_of("ABCDxyzzzzzzMNOPIJABCDx");
    BpsBuilder patch;
    patch.header(source.size(), target.size(), "meta")
        .source_read(4)
        .target_read(bytes_of("xyz"))
        .target_copy(5, 6)
        .source_copy(4, 12)
        .source_copy(2, -8)
        .target_copy(5, -11);
    Bytes out;
    std::string error;
    ASSERT_TRUE(rom_patch_apply(source, patch.finish(source, target), out, &error)) << error;
    EXPECT_EQ(out, target);
    EXPECT_EQ(sha1_text(out), sha1_text(target));
}

TEST(RomPatch, malformed_bps_patches_are_refused_with_a_reason) {
    const Bytes source = bytes_of("ABCDEFGHIJKLMNOP");
    const Bytes target = bytes_of("ABCDxyz");
    auto good = [&] {
        BpsBuilder b;
        b.header(source.size(), target.size()).source_read(4).target_read(bytes_of("xyz"));
        return b;
    };
    struct Case {
        const char* name;
        Bytes patch;
        Bytes source;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"different source", good().finish(source, target), bytes_of("ABCDEFGHIJKLMNOQ"), "wrong source"});
    {
        Bytes damaged = good().finish(source, target);
        damaged[6] ^= 1;
        cases.push_back({"damaged patch", damaged, source, "patch's own checksum"});
    }
    cases.push_back({"wrong target checksum", good().finish(source, bytes_of("ABCDxyZ")), source, "patched image's checksum"});
    cases.push_back({"byte left before the footer", good().raw({0x00}).finish(source, target), source, "before the footer"});
    {
        BpsBuilder b;
        b.header(source.size() + 1, target.size()).source_read(4).target_read(bytes_of("xyz"));
        cases.push_back({"source size mismatch", b.finish(source, target), source, "source size"});
    }
    {
        BpsBuilder b;
        b.raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}).number(7).number(0);
        cases.push_back({"eleven-byte number", b.finish(source, target), source, "header number"});
    }
    {
        BpsBuilder b;
        b.raw({0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF}).number(7).number(0);
        cases.push_back({"number overflowing 64 bits", b.finish(source, target), source, "header number"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), kMaxPatchedImageBytes + 1).source_read(4);
        cases.push_back({"target beyond the limit", b.finish(source, target), source, "64 MiB"});
    }
    {
        BpsBuilder b;
        b.number(source.size()).number(target.size()).number(1000);
        cases.push_back({"metadata into the footer", b.finish(source, target), source, "metadata"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), target.size()).source_read(8);
        cases.push_back({"action past the target", b.finish(source, target), source, "past the target"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), 20).source_read(16).source_read(4);
        cases.push_back({"source read past the source", b.finish(source, Bytes(20)), source, "past the source"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), target.size()).source_copy(2, -1);
        cases.push_back({"source copy before the start", b.finish(source, target), source, "leaves the source"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), target.size()).source_copy(4, 14);
        cases.push_back({"source copy past the end", b.finish(source, target), source, "past the source"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), target.size()).source_read(2).target_copy(2, 2);
        cases.push_back({"target copy of unwritten bytes", b.finish(source, target), source, "not yet written"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), target.size()).number((40 - 1) << 2 | 1).raw({1, 2});
        cases.push_back({"literal longer than the target", b.finish(source, Bytes(40)), source, "past the target"});
    }
    {
        BpsBuilder b;
        b.header(source.size(), 40).number((40 - 1) << 2 | 1).raw({1, 2});
        cases.push_back({"literal cut off", b.finish(source, Bytes(40)), source, "into the footer"});
    }
    cases.push_back({"shorter than header and footer", bytes_of("BPS1\x80\x80\x80"), source, "shorter"});
    for (const Case& c : cases) {
        Bytes out = {9};
        std::string error;
        EXPECT_FALSE(rom_patch_apply(c.source, c.patch, out, &error)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// Random mutations of valid patches (BPS ones re-sealed so the parser is reached) and random bytes:
// the engine must never crash, never exceed its limit and never change the source.
TEST(RomPatch, fuzzed_patches_never_crash_or_touch_the_source) {
    std::mt19937 random(23);
    const Bytes source = counting_source(64);
    const Bytes original = source;
    Bytes target = source;
    target[3] = 0;
    const Bytes head(target.begin(), target.begin() + 16);
    target.insert(target.end(), head.begin(), head.end());
    BpsBuilder bps;
    bps.header(source.size(), target.size()).source_read(3).target_read({0}).source_copy(60, 4).target_copy(16, 0);
    const std::vector<Bytes> seeds = {
        IpsBuilder().data(3, {1, 2, 3}).run(70, 9, 5).end().bytes,
        IpsBuilder(true).data(0x100, {7}).run(2, 3, 1).end().bytes,
        bps.finish(source, target),
    };
    int successes = 0;
    for (int round = 0; round < 1500; ++round) {
        Bytes patch = seeds[round % seeds.size()];
        const int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
            case 0: patch[random() % patch.size()] = static_cast<uint8_t>(random()); break;
            case 1: patch.resize(random() % (patch.size() + 1)); break;
            case 2: patch.insert(patch.begin() + static_cast<long>(random() % (patch.size() + 1)), static_cast<uint8_t>(random())); break;
            default: patch[random() % patch.size()] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
            }
            if (patch.size() < 5) patch = seeds[random() % seeds.size()];
        }
        if (ips_detect_format(patch) == kPatchBps && patch.size() >= 19) test::reseal_bps(patch);
        Bytes out;
        std::string error;
        if (rom_patch_apply(source, patch, out, &error)) {
            ++successes;
            EXPECT_LE(out.size(), kMaxPatchedImageBytes);
        } else {
            EXPECT_TRUE(out.empty());
            EXPECT_FALSE(error.empty());
        }
        ASSERT_EQ(source, original);
    }
    EXPECT_GT(successes, 0);
}

} // namespace
} // namespace tovaquarn
