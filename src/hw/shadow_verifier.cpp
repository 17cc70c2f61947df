// Envelope comparison of the driver's mix with the shadow render, and the trust rules built on it.
#include "hw/shadow_verifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tova {
namespace {

constexpr float kFollow = 0.0075f;
constexpr uint32_t kPushesPerPoint = 64;
constexpr uint32_t kMaxLag = 56;                           // points the shadow may lead the reference
constexpr uint32_t kWindow = ShadowSelfCheck::kPoints - kMaxLag; // 968 points

double mean(const std::vector<float>& v) {
    double sum = 0;
    for (float x : v)
        sum += x;
    return sum / static_cast<double>(v.size());
}

// Pearson correlation of h[from_h..] and s[from_s..] over kWindow points; false when either is flat.
bool pearson(const std::vector<float>& h, uint32_t from_h, const std::vector<float>& s, uint32_t from_s,
             double& r) {
    double mh = 0, ms = 0;
    for (uint32_t i = 0; i < kWindow; ++i) {
        mh += h[from_h + i];
        ms += s[from_s + i];
    }
    mh /= kWindow;
    ms /= kWindow;
    double shs = 0, shh = 0, sss = 0;
    for (uint32_t i = 0; i < kWindow; ++i) {
        const double dh = h[from_h + i] - mh, ds = s[from_s + i] - ms;
        shs += dh * ds;
        shh += dh * dh;
        sss += ds * ds;
    }
    if (shh <= 1e-12 || sss <= 1e-12) return false;
    r = shs / std::sqrt(shh * sss);
    return true;
}

} // namespace

bool ShadowSelfCheck::push(float a, float b, float c, float d, float& correlation, float& ratio) {
    const float in[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k)
        env_[k] += (std::fabs(in[k]) - env_[k]) * kFollow;
    if (++pushes_ < kPushesPerPoint) return false;
    pushes_ = 0;
    for (int k = 0; k < 4; ++k)
        series_[k].push_back(env_[k]);
    if (series_[0].size() < kPoints) return false;

    const std::vector<float>&h1 = series_[0], &h2 = series_[1], &s1 = series_[2], &s2 = series_[3];
    const double m1 = mean(h1), m2 = mean(h2);
    const double level = (m1 + m2) / 2;
    bool verdict = false;
    if (level >= 0.002) {
        verdict = true;
        ratio = static_cast<float>(((mean(s1) + mean(s2)) / 2) / level);
        double spread = 0;
        for (uint32_t i = 0; i < kPoints; ++i)
            spread += (h1[i] - m1) * (h1[i] - m1) + (h2[i] - m2) * (h2[i] - m2);
        if (spread / kPoints <= 1e-10) {
            correlation = 1.0f;
        } else {
            double best = 0;
            bool scored = false;
            for (uint32_t lag = 0; lag <= kMaxLag; lag += 2) {
                double sum = 0, r = 0;
                int pairs = 0;
                if (pearson(h1, kMaxLag, s1, kMaxLag - lag, r)) sum += r, ++pairs;
                if (pearson(h2, kMaxLag, s2, kMaxLag - lag, r)) sum += r, ++pairs;
                if (pairs == 0) continue;
                const double score = sum / pairs;
                if (!scored || score > best) best = score;
                scored = true;
            }
            correlation = scored ? static_cast<float>(best) : 0.0f;
        }
    }
    for (auto& s : series_)
        s.clear();
    return verdict;
}

int ShadowVerifier::judge(float a, float b, float c, float d) {
    float correlation = 0, ratio = 0;
    if (!check_.push(a, b, c, d, correlation, ratio)) return 0;
    last_correlation_ = correlation;
    last_ratio_ = ratio;
    const bool usual_range = ratio >= 0.55f && ratio <= 1.6f;
    if (!calibrated_ && correlation >= 0.7f) {
        if (ratio >= 0.85f && ratio <= 1.15f) return good();
        if ((ratio > 1.15f && ratio <= 5.0f) || (ratio >= 0.2f && ratio < 0.85f)) {
            if (ratio_count_ <= 5) return calibrate(ratio);
            return usual_range ? good() : bad(false);
        }
        return bad(false);
    }
    if (usual_range) return correlation >= 0.5f ? good() : bad(true);
    return bad(false);
}

int ShadowVerifier::good() {
    if (trusted_) {
        if (bad_streak_ != 0) --bad_streak_;
    } else if (++good_streak_ >= required_good_) {
        trusted_ = true;
        bad_streak_ = 0;
    }
    low_correlation_ = false;
    return 1;
}

int ShadowVerifier::bad(bool low_correlation) {
    if (trusted_) {
        if (++bad_streak_ > 2) {
            char text[160];
            std::snprintf(text, sizeof(text),
                          "shadow/canon correlation %.2f, level ratio %.2f (driver variant or unsupported feature)",
                          static_cast<double>(last_correlation_), static_cast<double>(last_ratio_));
            lose_trust(text);
        }
    } else {
        good_streak_ = 0;
    }
    low_correlation_ = low_correlation;
    return 2;
}

int ShadowVerifier::calibrate(float ratio) {
    ratios_[ratio_count_ % 3] = ratio;
    ++ratio_count_;
    if (ratio_count_ >= 3) {
        const float m = (ratios_[0] + ratios_[1] + ratios_[2]) / 3;
        const bool steady = std::all_of(std::begin(ratios_), std::end(ratios_),
                                        [m](float r) { return std::fabs(r / m - 1.0f) < 0.1f; });
        if (steady) {
            gain_ = std::clamp(gain_ / m, 0.25f, 4.0f);
            calibrated_ = true;
            bad_streak_ = 0;
        }
    }
    return 0;
}

void ShadowVerifier::lose_trust(const std::string& message) {
    required_good_ = std::min<uint32_t>(required_good_ * 2, 16);
    trusted_ = false;
    good_streak_ = 0;
    bad_streak_ = 0;
    ++trust_losses_;
    message_ = message;
}

void ShadowVerifier::pause(const std::string& reason) {
    lose_trust(reason);
}

std::string ShadowVerifier::take_message() {
    std::string out;
    out.swap(message_);
    return out;
}

} // namespace tova
