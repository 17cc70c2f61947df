// Serial read-out of the gyro and the counter and comparator of the solar sensor.
#include "hw/sensors.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tova {

bool parse_c_integer(const char* text, long long* out) {
    if (!text) return false;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 0);
    if (end == text) return false;
    *out = value;
    return true;
}

void TovaGyro::configure(const uint8_t* image, uint64_t size) {
    configure_for_codes(image, size, kGyroGameCodes.data(), kGyroGameCodes.size());
}

void TovaGyro::configure_for_codes(const uint8_t* image, uint64_t size, const std::string_view* codes,
                                   size_t count) {
    sample_offset = 0;
    sweep_counter = 0;
    prev_clock = false;
    out_valid = false;
    out_bit = 0;
    sweep = false;
    shift = 0;
    active = false;
    if (!image || size < 0xB0) return;
    const std::string_view code(reinterpret_cast<const char*>(image + 0xAC), 4);
    for (size_t i = 0; i < count && !active; ++i)
        active = codes[i] == code;
    if (!active) return;
    const char* test = std::getenv("TOVAQUARN_GYRO_TEST");
    if (!test || !*test) return;
    if (std::strcmp(test, "sweep") == 0) {
        sweep = true;
        return;
    }
    long long value = 0;
    if (!parse_c_integer(test, &value)) value = 0;
    set_sample_offset(static_cast<int>(std::clamp<long long>(value, kMinOffset, kMaxOffset)));
}

uint16_t TovaGyro::next_sample() {
    int32_t offset = sample_offset;
    if (sweep) {
        int32_t m = static_cast<int32_t>(sweep_counter % 240);
        ++sweep_counter;
        if (m >= 120) m = 239 - m;
        offset = m * 2560 / 119 - 1280;
    }
    return static_cast<uint16_t>(offset + 1792);
}

void TovaGyro::gpio_write(uint8_t pins) {
    const bool clock = (pins & 2) != 0;
    if (pins & 1) {
        const uint16_t value = next_sample();
        out_bit = (value >> 15) & 1;
        shift = static_cast<uint16_t>(value << 1);
        out_valid = true;
    } else if (prev_clock && !clock) {
        out_bit = (shift >> 15) & 1;
        shift = static_cast<uint16_t>(shift << 1);
        out_valid = true;
    }
    prev_clock = clock;
}

void TovaSolarSensor::configure(bool enable) {
    active = enable && std::getenv("QUARN_SOLAR_OFF") == nullptr;
    counter = 0;
    threshold = 255;
    armed = false;
    selected = false;
    fixed = false;
    fixed_level = 0;
    long long level = 0;
    if (parse_c_integer(std::getenv("QUARN_SOLAR_FIXED"), &level) && level >= 0 && level <= 255) {
        fixed = true;
        fixed_level = static_cast<uint8_t>(level);
    }
    if (active) std::printf("solar_sensor=ENABLED%s\n", fixed ? " (QUARN_SOLAR_FIXED pinned)" : "");
}

uint8_t TovaSolarSensor::sample_threshold() const {
    if (fixed) return static_cast<uint8_t>(~fixed_level);
    if (brightness_provider) return static_cast<uint8_t>(~brightness_provider() & 0xFF);
    return 255;
}

void TovaSolarSensor::gpio_write(uint8_t pins) {
    selected = (pins & 4) == 0;
    if (!selected) return;
    if (pins & 2) {
        armed = true;
        counter = 0;
        threshold = sample_threshold();
    }
    if ((pins & 1) && armed) counter = (counter + 1) & 0x0FFF;
    armed = (pins & 1) == 0;
}

} // namespace tova
