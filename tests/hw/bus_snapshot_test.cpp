// BUS0 and SAV0: byte-identical round trips, accepted short endings, and refusal without change of every
// truncated or corrupted payload (bounded fuzzing with fixed seeds).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "hw/bus.h"

namespace tova {
namespace {

using tovaquarn::debug::SnapshotReader;
using tovaquarn::debug::SnapshotWriter;

class FixedClock : public RtcHostClock {
  public:
    int64_t local_seconds() const override { return 1700000000; }
    int64_t monotonic_seconds() const override { return 5000; }
};
const FixedClock kClock;

std::vector<uint8_t> image_with_rtc() {
    std::vector<uint8_t> image(0x400, 0);
    std::memcpy(image.data() + 0x200, "SIIRTC_V", 8);
    return image;
}

std::unique_ptr<TovaBus> make_bus(const std::vector<uint8_t>& image) {
    auto bus = std::make_unique<TovaBus>();
    bus->rtc.set_host_clock(&kClock);
    bus->rom = image.data();
    bus->rom_size = image.size();
    bus->matrix.configure(image.data(), image.size());
    bus->rtc.configure(image.data(), image.size());
    return bus;
}

std::vector<uint8_t> bus_payload(const TovaBus& bus) {
    SnapshotWriter w;
    bus.serialize(w);
    return w.take();
}

std::vector<uint8_t> save_payload(const TovaSave& save) {
    SnapshotWriter w;
    save.serialize(w);
    return w.take();
}

void scribble(TovaBus& bus, uint32_t seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < 2000; ++i) {
        static constexpr uint32_t kBases[] = {0x02000000, 0x03000000, 0x05000000, 0x06000000, 0x07000000};
        bus.write32(kBases[rng() % 5] + (rng() % 0x18000 & ~3u), rng());
    }
    bus.read8(0x01000000); // one unmapped access
    bus.bios_readable = false;
    bus.last_bios_word = 0xE12FFF1E;
    bus.rtc.control = 0x40;
}

TEST(BusSnapshot, round_trip_is_byte_identical) {
    const auto image = image_with_rtc();
    auto bus = make_bus(image);
    scribble(*bus, 1);
    const auto payload = bus_payload(*bus);
    ASSERT_EQ(payload.size(), kEwramSize + kIwramSize + kPalSize + kVramSize + kOamSize + 4 + 1 + 8 +
                                  kRtcSnapshotSize + kMatrixSnapshotSize);
    auto fresh = make_bus(image);
    EXPECT_TRUE(fresh->check(SnapshotReader(payload.data(), payload.size())));
    EXPECT_FALSE(fresh->check(SnapshotReader(payload.data(), payload.size() - 1)));
    EXPECT_NE(bus_payload(*fresh), payload) << "check applies nothing";
    SnapshotReader reader(payload.data(), payload.size());
    const auto result = fresh->deserialize(reader);
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(bus_payload(*fresh), payload);
    EXPECT_EQ(fresh->unmapped_count, 1u);
    EXPECT_FALSE(fresh->bios_readable);
    EXPECT_EQ(fresh->ewram, bus->ewram);
    EXPECT_EQ(fresh->vram, bus->vram);
}

TEST(BusSnapshot, section_ending_after_the_counter_keeps_clock_and_mapper) {
    const auto image = image_with_rtc();
    auto bus = make_bus(image);
    scribble(*bus, 2);
    auto payload = bus_payload(*bus);
    payload.resize(payload.size() - kRtcSnapshotSize - kMatrixSnapshotSize);
    auto fresh = make_bus(image);
    fresh->rtc.control = 0x11;
    SnapshotReader reader(payload.data(), payload.size());
    ASSERT_TRUE(fresh->deserialize(reader));
    EXPECT_EQ(fresh->rtc.control, 0x11) << "clock untouched";
    EXPECT_EQ(fresh->iwram, bus->iwram);
}

TEST(BusSnapshot, truncation_and_corruption_never_change_the_bus) {
    const auto image = image_with_rtc();
    auto source = make_bus(image);
    scribble(*source, 3);
    const auto payload = bus_payload(*source);
    auto target = make_bus(image);
    scribble(*target, 4);
    const auto before = bus_payload(*target);

    const size_t tail_start = payload.size() - 13 - kRtcSnapshotSize - kMatrixSnapshotSize;
    const size_t rtc_end = payload.size() - kMatrixSnapshotSize;
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < tail_start; cut += 4099)
        cuts.push_back(cut);
    for (size_t cut = tail_start; cut < payload.size(); ++cut)
        cuts.push_back(cut);
    for (size_t cut : cuts) {
        SnapshotReader reader(payload.data(), cut);
        const auto result = target->deserialize(reader);
        const bool allowed_end = cut == tail_start + 13 || cut == rtc_end;
        EXPECT_EQ(static_cast<bool>(result), allowed_end) << "cut at " << cut;
        if (!result) {
            EXPECT_FALSE(result.error().empty());
        } else {
            target = make_bus(image);
            scribble(*target, 4);
        }
        ASSERT_EQ(bus_payload(*target), before) << "cut at " << cut;
    }

    // Corrupt the clock and mapper fields: either refused without change, or loaded into a state that
    // serializes and accepts accesses.
    std::mt19937 rng(99);
    for (int i = 0; i < 300; ++i) {
        auto bad = payload;
        bad[tail_start + rng() % (payload.size() - tail_start)] = static_cast<uint8_t>(rng());
        auto victim = make_bus(image);
        const auto original = bus_payload(*victim);
        SnapshotReader reader(bad.data(), bad.size());
        if (victim->deserialize(reader)) {
            victim->read32(0x08000000);
            for (uint8_t pins = 0; pins < 16; ++pins)
                victim->rtc.gpio_write(pins);
        } else {
            EXPECT_EQ(bus_payload(*victim), original);
        }
    }
}

TovaSave configured_save(int form) {
    TovaSave save;
    if (form == 0) save.configure_eeprom(8192);
    if (form == 1) save.configure_flash(131072);
    if (form == 2) save.configure_sram(32768);
    std::mt19937 rng(static_cast<unsigned>(form));
    for (int i = 0; i < 200; ++i) {
        save.sram_write(rng(), static_cast<uint8_t>(rng()));
        if (save.flash_enabled) save.flash[rng() % save.flash.size()] = static_cast<uint8_t>(rng());
        if (save.eeprom_enabled) save.eeprom[rng() % 8192] = static_cast<uint8_t>(rng());
    }
    save.eeprom_write_bit(1); // a request in progress
    save.eeprom_write_bit(1);
    return save;
}

TEST(SaveSnapshot, round_trips_are_byte_identical) {
    for (int form = 0; form < 3; ++form) {
        const TovaSave save = configured_save(form);
        const auto payload = save_payload(save);
        TovaSave fresh;
        EXPECT_TRUE(fresh.check(SnapshotReader(payload.data(), payload.size())));
        EXPECT_FALSE(fresh.check(SnapshotReader(payload.data(), 30)));
        SnapshotReader reader(payload.data(), payload.size());
        const auto result = fresh.deserialize(reader);
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(save_payload(fresh), payload) << "form " << form;
    }
}

TEST(SaveSnapshot, payload_ending_after_eeprom_fields_keeps_flash_and_sram) {
    const TovaSave eeprom = configured_save(0);
    auto payload = save_payload(eeprom);
    const size_t eeprom_end = 2 + 8 + 4 + 4 + 8192 + 4 + eeprom.eeprom_bits.size() + 1 + 4 + 4;
    payload.resize(eeprom_end);
    TovaSave target = configured_save(2);
    SnapshotReader reader(payload.data(), payload.size());
    ASSERT_TRUE(target.deserialize(reader));
    EXPECT_TRUE(target.eeprom_enabled);
    EXPECT_TRUE(target.sram_enabled);
    EXPECT_EQ(target.eeprom, eeprom.eeprom);
}

TEST(SaveSnapshot, every_truncation_is_refused_without_change_except_the_two_short_forms) {
    const TovaSave eeprom = configured_save(0);
    const auto payload = save_payload(eeprom);
    const size_t eeprom_end = 2 + 8 + 4 + 4 + 8192 + 4 + eeprom.eeprom_bits.size() + 1 + 4 + 4;
    const size_t flash_end = eeprom_end + 1 + 8 + 4 + 5 + 4; // empty flash vector
    TovaSave target = configured_save(1);
    const auto before = save_payload(target);
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        SnapshotReader reader(payload.data(), cut);
        const auto result = target.deserialize(reader);
        EXPECT_EQ(static_cast<bool>(result), cut == eeprom_end || cut == flash_end) << "cut at " << cut;
        if (result) target = configured_save(1);
        ASSERT_EQ(save_payload(target), before) << "cut at " << cut;
    }
}

TEST(SaveSnapshot, crafted_payloads_are_refused) {
    const auto base = save_payload(configured_save(0));
    const size_t bits_at = 2 + 8 + 4 + 4 + 8192;
    auto put32 = [](std::vector<uint8_t>& p, size_t at, uint32_t v) { std::memcpy(p.data() + at, &v, 4); };
    auto put64 = [](std::vector<uint8_t>& p, size_t at, uint64_t v) { std::memcpy(p.data() + at, &v, 8); };
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
    };
    std::vector<Case> cases;
    {
        auto p = base;
        put64(p, 2, 1ull << 40);
        cases.push_back({"eeprom size", p});
    }
    {
        auto p = base;
        put32(p, bits_at, 0xFFFFFFFF);
        cases.push_back({"huge bit count", p});
    }
    {
        auto p = base;
        p[bits_at + 4] = 7;
        cases.push_back({"bit value", p});
    }
    {
        auto p = base;
        put32(p, 2 + 8, 9);
        cases.push_back({"address width", p});
    }
    {
        auto p = base;
        const size_t read_at = bits_at + 4 + 2;
        p[read_at] = 1;
        put32(p, read_at + 5, 68);
        cases.push_back({"read index", p});
    }
    {
        auto p = base;
        const size_t flash_at = bits_at + 4 + 2 + 9;
        p[flash_at] = 1;
        put64(p, flash_at + 1, 65536);
        cases.push_back({"flash size without contents", p});
    }
    {
        auto p = base;
        const size_t flash_at = bits_at + 4 + 2 + 9;
        put32(p, flash_at + 1 + 8 + 4 + 5, 0x7FFFFFFF);
        cases.push_back({"huge flash vector", p});
    }
    for (const Case& c : cases) {
        TovaSave target = configured_save(2);
        const auto before = save_payload(target);
        SnapshotReader reader(c.payload.data(), c.payload.size());
        const auto result = target.deserialize(reader);
        EXPECT_FALSE(result) << c.name;
        EXPECT_NE(result.error().find("SAV0"), std::string::npos) << c.name;
        EXPECT_EQ(save_payload(target), before) << c.name;
    }

    std::mt19937 rng(7);
    for (int i = 0; i < 500; ++i) {
        auto bad = base;
        const size_t at = rng() % 40 < 20 ? rng() % 20 : bits_at + rng() % (bad.size() - bits_at);
        bad[at] = static_cast<uint8_t>(rng());
        TovaSave target;
        SnapshotReader reader(bad.data(), bad.size());
        if (target.deserialize(reader)) {
            for (int b = 0; b < 200; ++b)
                target.eeprom_write_bit(static_cast<uint16_t>(rng()));
            for (int b = 0; b < 70; ++b)
                target.eeprom_read_bit();
            target.flash_read(0x1234);
            EXPECT_LE(target.eeprom_bits.size(), 81u);
        }
    }
}

} // namespace
} // namespace tova
