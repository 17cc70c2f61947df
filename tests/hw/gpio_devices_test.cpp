// The GPIO port and its devices: real-time clock (on an injected host clock), gyro and solar sensor.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hw/gpio.h"
#include "hw/rtc.h"
#include "hw/sensors.h"

namespace tova {
namespace {

class FakeDevice : public GpioDevice {
  public:
    bool on = true;
    int levels[4] = {-1, -1, -1, -1};
    std::vector<uint8_t> writes;
    bool gpio_active() const override { return on; }
    void gpio_write(uint8_t pins) override { writes.push_back(pins); }
    int gpio_drive(uint8_t pin) const override { return levels[pin]; }
};

TEST(GpioPort, registers_directions_and_priority) {
    GpioPort port;
    EXPECT_FALSE(port.active());
    FakeDevice first, second, third, fourth, fifth;
    port.attach(&first);
    port.attach(&first);
    EXPECT_EQ(port.device_count, 1);
    for (FakeDevice* d : {&second, &third, &fourth, &fifth})
        port.attach(d);
    EXPECT_EQ(port.device_count, 4);

    first.levels[1] = 1;
    second.levels[1] = 0;
    second.levels[3] = 1;
    port.write(0xC6, 0b0101);
    port.write(0xC4, 0xFF);
    EXPECT_EQ(port.data, 0x0F);
    EXPECT_EQ(first.writes.back(), 0x0F);
    port.write(0xC5, 0x3);
    EXPECT_EQ(port.read(0xC4), 0) << "not read-enabled";
    port.write(0xC8, 1);
    EXPECT_EQ(port.read(0xC8), 1);
    EXPECT_EQ(port.read(0xC6), 0b0101);
    // Pins 0 and 2 from the data register, pin 1 from the first device, pin 3 from the second.
    EXPECT_EQ(port.read(0xC4), 0b1111);
    port.write(0xC4, 0b0010);
    EXPECT_EQ(port.read(0xC4), 0b1010);
    first.levels[1] = -1;
    second.levels[1] = -1;
    port.write(0xC6, 0b0101);
    EXPECT_EQ(port.read(0xC4) & 0b0010, 0) << "undriven input pin reads 0";
}

class FakeClock : public RtcHostClock {
  public:
    int64_t local = 0;
    int64_t mono = 1000;
    int64_t local_seconds() const override { return local; }
    int64_t monotonic_seconds() const override { return mono; }
};

// Drives the clock's pins: select high, then bytes and bits over the serial clock.
class RtcDriver {
  public:
    explicit RtcDriver(TovaRtc& rtc) : rtc_(rtc) {}
    void begin() { rtc_.gpio_write(0b100); }
    void end() { rtc_.gpio_write(0b000); }
    void bit(bool value) {
        rtc_.gpio_write(static_cast<uint8_t>(0b100 | (value << 1)));
        rtc_.gpio_write(static_cast<uint8_t>(0b101 | (value << 1)));
    }
    void command(uint8_t byte) {
        for (int i = 7; i >= 0; --i)
            bit((byte >> i) & 1);
    }
    // Reads `count` bytes; `lsb_first` says in which order the chip sends the bits.
    std::vector<uint8_t> read(size_t count, bool lsb_first) {
        std::vector<uint8_t> bytes(count, 0);
        for (size_t b = 0; b < count; ++b) {
            for (int i = 0; i < 8; ++i) {
                bit(false);
                const int pos = lsb_first ? i : 7 - i;
                bytes[b] |= static_cast<uint8_t>(rtc_.gpio_drive(1) << pos);
            }
        }
        return bytes;
    }
    void write(const std::vector<uint8_t>& bytes) {
        for (uint8_t byte : bytes)
            for (int i = 0; i < 8; ++i)
                bit((byte >> i) & 1);
    }
    std::vector<uint8_t> read_datetime() {
        begin();
        command(0x65);
        auto bytes = read(7, true);
        end();
        return bytes;
    }

  private:
    TovaRtc& rtc_;
};

std::vector<uint8_t> image_with(const char* text, size_t offset, size_t size) {
    std::vector<uint8_t> image(size, 0);
    std::memcpy(image.data() + offset, text, std::strlen(text));
    return image;
}

TEST(Rtc, signature_found_at_any_byte_offset) {
    FakeClock clock;
    TovaRtc rtc;
    rtc.set_host_clock(&clock);
    auto odd = image_with("SIIRTC_V", 0x101, 0x200);
    rtc.configure(odd.data(), odd.size());
    EXPECT_TRUE(rtc.active);
    auto at_end = image_with("SIIRTC_V", 0x1F8, 0x200);
    rtc.configure(at_end.data(), at_end.size());
    EXPECT_TRUE(rtc.active);
    auto none = image_with("SIIRTC_", 0x1F9, 0x200);
    rtc.configure(none.data(), none.size());
    EXPECT_FALSE(rtc.active);
}

TEST(Rtc, epoch_zero_reads_thursday_midnight_forever) {
    FakeClock clock;
    TovaRtc rtc;
    rtc.set_host_clock(&clock);
    rtc.epoch_override = true;
    rtc.epoch_seconds = 0;
    auto image = image_with("SIIRTC_V", 0, 64);
    rtc.configure(image.data(), image.size());
    RtcDriver driver(rtc);
    const std::vector<uint8_t> expected = {0x70, 0x01, 0x01, 4, 0x12, 0x00, 0x00};
    EXPECT_EQ(driver.read_datetime(), expected);
    clock.mono += 100000;
    EXPECT_EQ(driver.read_datetime(), expected);
}

TEST(Rtc, lsb_first_command_reads_data_msb_first) {
    FakeClock clock;
    clock.local = linear_seconds(Civil{2024, 5, 6, 0, 13, 5, 9});
    TovaRtc rtc;
    rtc.set_host_clock(&clock);
    auto image = image_with("SIIRTC_V", 0, 64);
    rtc.configure(image.data(), image.size());
    RtcDriver driver(rtc);
    driver.begin();
    driver.command(0xA6); // 0x65 sent least significant bit first
    EXPECT_FALSE(rtc.msb_command);
    const auto bytes = driver.read(7, false);
    driver.end();
    const std::vector<uint8_t> expected = {0x24, 0x05, 0x06, 1, 0x81, 0x05, 0x09};
    EXPECT_EQ(bytes, expected) << "13:05 in 12-hour mode is 0x81; 2024-05-06 was a Monday";

    driver.begin();
    driver.command(0x62); // write control
    driver.write({0x40});
    driver.end();
    EXPECT_EQ(driver.read_datetime()[4], 0x13);
}

TEST(Rtc, date_writes_clamp_and_partial_writes_change_nothing) {
    FakeClock clock;
    clock.local = linear_seconds(Civil{2024, 5, 6, 0, 10, 0, 0});
    TovaRtc rtc;
    rtc.set_host_clock(&clock);
    auto image = image_with("SIIRTC_V", 0, 64);
    rtc.configure(image.data(), image.size());
    RtcDriver driver(rtc);

    driver.begin();
    driver.command(0x64); // write date and time
    driver.write({0x99, 0x13, 0x00, 0x06, 0x01, 0x02, 0x03});
    driver.end();
    Civil now = rtc.now();
    EXPECT_EQ(now.year, 2099);
    EXPECT_EQ(now.month, 12);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.minute, 2);
    EXPECT_EQ(driver.read_datetime()[3], 2) << "2099-12-01 is a Tuesday whatever weekday was written";

    const int64_t before = rtc.current_seconds();
    driver.begin();
    driver.command(0x64);
    driver.write({0x10, 0x01, 0x01, 0x00});
    driver.end();
    EXPECT_EQ(rtc.current_seconds(), before);
}

TEST(Rtc, snapshot_carries_the_written_time_forward) {
    FakeClock clock;
    clock.local = linear_seconds(Civil{2024, 1, 1, 1, 0, 0, 0});
    TovaRtc rtc;
    rtc.set_host_clock(&clock);
    auto image = image_with("SIIRTC_V", 0, 64);
    rtc.configure(image.data(), image.size());
    RtcDriver driver(rtc);
    driver.begin();
    driver.command(0x64);
    driver.write({0x30, 0x06, 0x15, 0x00, 0x08, 0x00, 0x00});
    driver.end();
    const int64_t written = linear_seconds(Civil{2030, 6, 15, 0, 8, 0, 0});
    clock.mono += 100;
    tovaquarn::debug::SnapshotWriter w;
    rtc.serialize(w);
    ASSERT_EQ(w.size(), kRtcSnapshotSize);

    FakeClock later;
    later.mono = 50000;
    TovaRtc restored;
    restored.set_host_clock(&later);
    tovaquarn::debug::SnapshotReader r(w.data().data(), w.size());
    ASSERT_TRUE(restored.deserialize(r));
    later.mono += 50;
    EXPECT_EQ(restored.current_seconds(), written + 150);
}

TEST(Rtc, calendar_round_trips_before_and_after_1970) {
    for (int64_t seconds :
         {int64_t{-86400LL * 366 * 500}, int64_t{-1}, int64_t{0}, int64_t{951782400}, int64_t{4102444799}}) {
        EXPECT_EQ(linear_seconds(civil_from_seconds(seconds)), seconds);
    }
    EXPECT_EQ(civil_from_seconds(-1).year, 1969);
    EXPECT_EQ(civil_from_seconds(-1).weekday, 3);
    EXPECT_EQ(civil_from_seconds(951782400).day, 29) << "2000-02-29";
}

TEST(Gyro, serial_sample_clamping_and_sweep) {
    const std::string_view codes[] = {"TEST"};
    auto image = image_with("TEST", 0xAC, 0xB0);
    TovaGyro gyro;
    gyro.configure_for_codes(image.data(), image.size(), codes, 1);
    ASSERT_TRUE(gyro.active);
    EXPECT_EQ(gyro.gpio_drive(2), -1);
    gyro.gpio_write(0b001);
    uint32_t bits = gyro.gpio_drive(2);
    for (int i = 1; i < 16; ++i) {
        gyro.gpio_write(0b010);
        gyro.gpio_write(0b000);
        bits = (bits << 1) | static_cast<uint32_t>(gyro.gpio_drive(2));
    }
    EXPECT_EQ(bits, 0x0700u);

    gyro.set_sample_offset(5000);
    EXPECT_EQ(gyro.sample_offset, 2303);
    gyro.set_sample_offset(-5000);
    gyro.capture_sample();
    EXPECT_EQ(gyro.shift, 0);

    gyro.sweep = true;
    std::vector<int> offsets;
    for (int i = 0; i <= 240; ++i) {
        gyro.capture_sample();
        offsets.push_back(gyro.shift - 1792);
    }
    EXPECT_EQ(offsets[0], -1280);
    EXPECT_EQ(offsets[119], 1280);
    EXPECT_EQ(offsets[120], 1280);
    EXPECT_EQ(offsets[239], -1280);
    EXPECT_EQ(offsets[240], -1280);

    auto short_image = image_with("TEST", 0xAB, 0xAF);
    gyro.configure_for_codes(short_image.data(), short_image.size(), codes, 1);
    EXPECT_FALSE(gyro.active);
    gyro.configure(image.data(), image.size());
    EXPECT_FALSE(gyro.active) << "no game code of this program has a gyro";
}

TEST(SolarSensor, counter_threshold_and_select) {
    TovaSolarSensor solar;
    solar.active = true;
    solar.gpio_write(0b010); // reset while selected
    int rising = 0;
    while (solar.gpio_drive(3) == 0 && rising < 1000) {
        solar.gpio_write(0b001);
        solar.gpio_write(0b000);
        ++rising;
    }
    EXPECT_EQ(rising, 255) << "dark without provider: output rises at the 255th clock";

    solar.fixed = true;
    solar.fixed_level = 128;
    solar.gpio_write(0b010);
    EXPECT_EQ(solar.threshold, 127);
    solar.gpio_write(0b011);
    EXPECT_EQ(solar.counter, 1) << "reset and clock together leave the counter at 1";

    solar.gpio_write(0b100);
    EXPECT_EQ(solar.gpio_drive(3), -1);
    solar.gpio_write(0b101);
    EXPECT_EQ(solar.counter, 1) << "not selected: the clock does not count";

    solar.counter = 4095;
    solar.armed = true;
    solar.gpio_write(0b001);
    EXPECT_EQ(solar.counter, 0);

    long long value = 0;
    EXPECT_TRUE(parse_c_integer("0x80", &value));
    EXPECT_EQ(value, 128);
    EXPECT_FALSE(parse_c_integer("zz", &value));
}

} // namespace
} // namespace tova
