// The shadow verifier: compares the loudness envelope of the sound driver's own mix with the shadow
// mixer's render, calibrates the shadow's gain once and decides when the shadow may stand in for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tova {

// Envelope followers of the two reference FIFOs and the two shadow channels, sampled every 64 pushes.
class ShadowSelfCheck {
  public:
    // Points per series that make one verdict (1,024 points = 65,536 samples).
    static constexpr uint32_t kPoints = 1024;

    // One sample: a, b the FIFO A / B reference, c, d the shadow's right / left (all about -1..1). Returns
    // true with the envelope correlation and the level ratio (shadow / reference) when a verdict is due.
    bool push(float a, float b, float c, float d, float& correlation, float& ratio);

  private:
    float env_[4] = {0, 0, 0, 0};
    std::vector<float> series_[4];
    uint32_t pushes_ = 0;
};

// Trust decisions over the self-check's verdicts.
class ShadowVerifier {
  public:
    // 0 no verdict (or a calibration sample), 1 good, 2 bad; arguments as for ShadowSelfCheck::push.
    int judge(float a, float b, float c, float d);
    // Withdraws trust at once with `reason` as the message.
    void pause(const std::string& reason);

    float gain() const { return gain_; }               // applied by the shadow to everything it renders
    bool trusted() const { return trusted_; }
    bool calibrated() const { return calibrated_; }
    bool low_correlation() const { return low_correlation_; }
    uint32_t required_good() const { return required_good_; } // good verdicts needed for the next trust
    uint64_t trust_losses() const { return trust_losses_; }
    float last_correlation() const { return last_correlation_; }
    float last_ratio() const { return last_ratio_; }
    // Moves the pending message (empty when none) out of the verifier.
    std::string take_message();

  private:
    int good();
    int bad(bool low_correlation);
    int calibrate(float ratio);
    void lose_trust(const std::string& message);

    ShadowSelfCheck check_;
    uint32_t bad_streak_ = 0;
    float gain_ = 1.0f;
    bool calibrated_ = false;
    float ratios_[3] = {0, 0, 0};
    uint32_t ratio_count_ = 0;
    bool trusted_ = false;
    uint32_t required_good_ = 1;
    uint32_t good_streak_ = 0;
    uint64_t trust_losses_ = 0;
    std::string message_;
    float last_correlation_ = 0;
    float last_ratio_ = 0;
    bool low_correlation_ = false;
};

} // namespace tova
