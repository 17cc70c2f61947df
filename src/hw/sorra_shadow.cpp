// The shadow mixer: guest-memory view, driver work-area reading with the envelope rules, compressed-sample
// decoding, interpolated voices, volume ramps, reverb and the hand-off to the verifier.
#include "hw/sorra_shadow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tova {
namespace {

// Deltas of the driver's compressed-sample format by nibble.
constexpr int kDpcmLut[16] = {0, 1, 4, 9, 16, 25, 36, 49, -64, -49, -36, -25, -16, -9, -4, -1};

constexpr uint32_t kWorkAreaPointer = 0x7FF0; // IWRAM offset of the driver's work-area pointer
constexpr uint32_t kChannelBase = 80;
constexpr uint32_t kChannelSize = 64;
constexpr uint32_t kCyclesPerFrame = 280896;
constexpr uint32_t kCyclesPerSecond = 16777216;

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

bool ram_address(uint32_t a) {
    return (a >> 24) == 2 || (a >> 24) == 3;
}

// A volume of the driver: level x at master volume m (0-15) and channel volume c, as 0..1.
float volume(uint32_t x, uint32_t m, uint32_t c) {
    return static_cast<float>((((x * (m + 1)) >> 4) * c) >> 8) / 256.0f;
}

} // namespace

const uint8_t* MemView::slice(uint32_t address, size_t length) const {
    const uint32_t page = address >> 24;
    const Region* region;
    size_t offset;
    if (page == 3) {
        region = &iwram, offset = address & 0x7FFF;
    } else if (page == 2) {
        region = &ewram, offset = address & 0x3FFFF;
    } else if (page >= 8 && page <= 13) {
        region = &rom, offset = address & 0x01FFFFFF;
    } else {
        return nullptr;
    }
    if (!region->data || offset > region->size || length > region->size - offset) return nullptr;
    return region->data + offset;
}

bool MemView::u8(uint32_t address, uint8_t& value) const {
    const uint8_t* p = slice(address, 1);
    if (!p) return false;
    value = *p;
    return true;
}

bool MemView::u32(uint32_t address, uint32_t& value) const {
    const uint8_t* p = slice(address, 4);
    if (!p) return false;
    value = le32(p);
    return true;
}

SorraShadow::SorraShadow() : reverb_ring_(size_t{kReverbPairs} * 2, 0.0f) {}

void SorraShadow::init(const std::vector<SorraSig>& signatures) {
    address_count_ = 0;
    for (const SorraSig& sig : signatures) {
        if (address_count_ == 4) break;
        const uint32_t a = sig.code_address;
        addresses_[address_count_++] = (a & 1) ? a : (a & ~3u);
    }
    enabled_ = true;
}

void SorraShadow::set_output_rate(uint32_t samples_per_second) {
    output_rate_ = std::max<uint32_t>(1, samples_per_second);
    frame_samples_ = static_cast<uint32_t>(
        (uint64_t{output_rate_} * kCyclesPerFrame + kCyclesPerSecond / 2) / kCyclesPerSecond);
    out_per_driver_ = static_cast<double>(output_rate_) / pcm_freq_;
    for (Voice& v : voices_)
        v.step = v.rate_hz / output_rate_;
}

void SorraShadow::frame_hook(const MemView& view, uint64_t sample_count, uint32_t address) {
    if (!enabled_ || address_count_ == 0) return;
    ++hooks_run_;
    if (address_count_ != 1) {
        addresses_[0] = address;
        address_count_ = 1;
    }
    const uint64_t d = sample_count - last_hook_count_;
    if (d >= 64) {
        last_hook_count_ = sample_count;
        since_hook_ = 0;
        samples_per_frame_ = static_cast<uint32_t>(std::clamp<uint64_t>(d, 256, 8192));
    }
    uint32_t area = 0, ident = 0, spv = 0, pcm = 0;
    const uint8_t* head = nullptr;
    const bool found = view.iwram.data && view.iwram.size >= kWorkAreaPointer + 4 &&
                       (area = le32(view.iwram.data + kWorkAreaPointer), ram_address(area)) &&
                       (head = view.slice(area, kChannelBase)) != nullptr && (ident = le32(head)) == kLiveIdent &&
                       (spv = le32(head + 16)) != 0 && (pcm = le32(head + 20)) != 0;
    if (head && ident == kLiveIdent) reverb_ = head[5] & 0x7F;
    if (!found) {
        ++failed_hooks_;
        return;
    }
    live_ = true;
    dma_period_ = static_cast<uint8_t>(std::clamp<uint32_t>(head[11], 1, 16));
    pcm_freq_ = pcm;
    out_per_driver_ = static_cast<double>(output_rate_) / pcm_freq_;
    const uint32_t master = head[7] & 0x0F;
    const uint32_t channels = std::clamp<uint32_t>(head[6], 1, kVoices);
    for (uint32_t i = 0; i < kVoices; ++i) {
        if (i < channels) {
            update_voice(voices_[i], view, area + kChannelBase + kChannelSize * i, master);
        } else {
            voices_[i].active = false;
        }
    }
}

void SorraShadow::update_voice(Voice& v, const MemView& view, uint32_t record, uint32_t master) {
    const uint8_t* c = view.slice(record, 40);
    if (!c || (c[0] & 0xC7) == 0 || (c[1] & 7) != 0) {
        v.active = false;
        return;
    }
    const uint8_t type = c[1];
    if (type & 0x10) {
        ++unsupported_;
        v.active = false;
        return;
    }
    const uint32_t s = c[0], a = c[4], dcy = c[5], sus = c[6], rel = c[7], e = c[9], echo_v = c[12], echo_l = c[13];
    uint32_t cur = 0, next = 0;
    const auto off = [&] { v.active = false; };
    if (s & 0x80) {
        if (s & 0x40) return off();
        if (!note_on(v, view, type, le32(c + 24), le32(c + 36))) {
            ++unsupported_;
            return off();
        }
        if (a == 255) {
            cur = 255, next = std::max(sus, dcy * 255 >> 8);
        } else {
            cur = a, next = std::min<uint32_t>(2 * a, 255);
        }
    } else if (s & 0x04) {
        if (echo_l <= 1) return off();
        cur = next = e;
    } else if (s & 0x40) {
        const uint32_t t = e * rel >> 8;
        if (echo_v < t) {
            cur = t, next = std::max(echo_v, rel * t >> 8);
        } else if (echo_v == 0) {
            return off();
        } else {
            cur = next = echo_v;
        }
    } else if ((s & 3) == 3) {
        const uint32_t t = e + a;
        if (t <= 254) {
            cur = t, next = std::min<uint32_t>(t + a, 255);
        } else {
            cur = 255, next = std::max(sus, dcy * 255 >> 8);
        }
    } else if ((s & 3) == 2) {
        const uint32_t t = e * dcy >> 8;
        if (sus < t) {
            cur = t, next = std::max(sus, dcy * t >> 8);
        } else if (sus != 0) {
            cur = next = sus;
        } else if (echo_v != 0) {
            cur = next = echo_v;
        } else {
            return off();
        }
    } else {
        cur = next = e;
    }
    v.cur_right = volume(cur, master, c[2]);
    v.cur_left = volume(cur, master, c[3]);
    v.next_right = volume(next, master, c[2]);
    v.next_left = volume(next, master, c[3]);
    v.rate_hz = (type & 0x08) ? static_cast<double>(pcm_freq_) : static_cast<double>(le32(c + 32));
    v.step = v.rate_hz / output_rate_;
    v.active = true;
}

bool SorraShadow::note_on(Voice& v, const MemView& view, uint8_t type, uint32_t count, uint32_t wave) {
    const uint8_t* header = view.slice(wave, 16);
    if (!header) return false;
    const uint32_t size = le32(header + 12);
    const uint32_t loop = le32(header + 8);
    if (size < 1 || size > 0x1000000 || size < loop) return false;
    const bool compressed = type & 0x20;
    const size_t bytes = compressed ? (size_t{size} * 33 + 63) >> 6 : size;
    if (!view.slice(wave + 16, bytes)) return false;
    v.loop_start = loop;
    v.data = wave + 16;
    v.length = size;
    v.looped = (uint32_t{header[2]} | uint32_t{header[3]} << 8) >= 0x4000;
    v.compressed = compressed;
    v.position = start_at_count_ ? std::min(count, size) : 0;
    v.block_index = 0xFFFFFFFF;
    return true;
}

float SorraShadow::fetch(Voice& v, const MemView& view, uint32_t index) {
    if (!v.compressed) {
        uint8_t byte = 0;
        return view.u8(v.data + index, byte) ? static_cast<float>(static_cast<int8_t>(byte)) : 0.0f;
    }
    const uint32_t b = index / 64;
    if (b != v.block_index) {
        const uint8_t* bytes = view.slice(v.data + 33 * b, 33);
        if (!bytes) return 0.0f;
        int value = static_cast<int8_t>(bytes[0]);
        v.block[0] = static_cast<int8_t>(value);
        for (uint32_t k = 1; k < 64; ++k) {
            const uint8_t byte = bytes[(k >> 1) + 1];
            const uint32_t nibble = (k & 1) ? byte & 0x0F : byte >> 4;
            value = static_cast<int8_t>(static_cast<uint8_t>(value + kDpcmLut[nibble]));
            v.block[k] = static_cast<int8_t>(value);
        }
        v.block_index = b;
    }
    return v.block[index % 64];
}

float SorraShadow::sample_voice(Voice& v, const MemView& view) {
    if (v.position >= v.length) {
        if (!v.looped || v.loop_start >= v.length) return 0.0f;
        v.position = v.loop_start + std::fmod(v.position - v.loop_start, static_cast<double>(v.length - v.loop_start));
    }
    const auto i = static_cast<uint32_t>(v.position);
    const float s0 = fetch(v, view, i);
    uint32_t i1 = i + 1;
    if (i1 >= v.length) i1 = v.looped ? v.loop_start : i;
    const float s1 = fetch(v, view, i1);
    const float value = (s0 + (s1 - s0) * static_cast<float>(v.position - i)) / 128.0f;
    v.position += v.step;
    return value;
}

void SorraShadow::render(const MemView& view, int8_t fifo_a, int8_t fifo_b, float& left, float& right,
                         std::string& message) {
    message.clear();
    if (since_hook_ != 0xFFFFFFFF) ++since_hook_;
    float rv = 0;
    const uint64_t n = kReverbPairs;
    if (reverb_ != 0) {
        const uint64_t delay = uint64_t{dma_period_} * frame_samples_;
        const uint64_t j = (reverb_write_ + n - delay % n) % n, j1 = (j + 1) % n;
        rv = (reverb_ring_[2 * j] + reverb_ring_[2 * j + 1] + reverb_ring_[2 * j1] + reverb_ring_[2 * j1 + 1]) *
             static_cast<float>(reverb_) / 512.0f;
    }
    float qr = rv, ql = rv, rr = rv, rl = rv;
    const float p = std::min(1.0f, static_cast<float>(since_hook_) / static_cast<float>(samples_per_frame_));
    const float g = verifier_.gain();
    for (Voice& v : voices_) {
        if (!v.active) continue;
        const float value = sample_voice(v, view);
        v.hold_countdown -= 1.0;
        if (v.hold_countdown <= 0) {
            v.held = value;
            v.hold_countdown += out_per_driver_;
        }
        qr += (v.cur_right + (v.next_right - v.cur_right) * p) * value * g;
        ql += (v.cur_left + (v.next_left - v.cur_left) * p) * value * g;
        rr += v.cur_right * v.held * g;
        rl += v.cur_left * v.held * g;
    }
    rr = std::clamp(rr, -1.0f, 0.9921875f);
    rl = std::clamp(rl, -1.0f, 0.9921875f);
    reverb_ring_[2 * reverb_write_] = rr;
    reverb_ring_[2 * reverb_write_ + 1] = rl;
    reverb_write_ = (reverb_write_ + 1) % n;
    const int verdict = verifier_.judge(fifo_a / 128.0f, fifo_b / 128.0f, rr, rl);
    if (verdict == 2 && verifier_.low_correlation() && !verifier_.trusted()) {
        if (++low_correlation_streak_ > 1) {
            start_at_count_ = !start_at_count_;
            low_correlation_streak_ = 0;
        }
    } else if (verdict == 1) {
        low_correlation_streak_ = 0;
    }
    message = verifier_.take_message();
    left = ql * 0.25f;
    right = qr * 0.25f;
}

} // namespace tova
