// Shared widgets of the launcher pages and the asset path lookup.
#include "launcher/screens/widgets.h"

#include <SDL.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tovaquarn {

const LauncherTheme* g_th = nullptr;
LauncherTexture g_boxart{}, g_brand{}, g_wordmark{};
LauncherTexture g_verdict_ok{}, g_verdict_warn{}, g_verdict_bad{}, g_verdict_none{};
bool g_game_fill_h = false;
LauncherGamepadInfo g_pads[kLauncherMaxGamepads]{};
int g_pad_count = 0;
bool g_focus_shortcut = false;

ImU32 im_u32(const ThemeColor& c, float alpha_scale) {
    return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alpha_scale));
}

void focus_last_item() {
    ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
    ImGuiContext& g = *ImGui::GetCurrentContext();
    g.NavDisableHighlight = false;
    g.NavDisableMouseHover = true;
}

bool neon_cta(const char* id, const char* label, ImVec2 size, bool enabled, bool arrow) {
    const LauncherTheme& t = *g_th;
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImVec2 q(p.x + size.x, p.y + size.y);
    const float r = t.rounding;
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = enabled && ImGui::IsItemHovered();
    const bool focused = ImGui::IsItemFocused();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float g = hovered ? 0.16f : 0.10f;
    for (int n = 6; n >= 1; --n) {
        const float grow = 2.0f * static_cast<float>(n);
        dl->AddRectFilled(ImVec2(p.x - grow, p.y - grow), ImVec2(q.x + grow, q.y + grow),
                          im_u32(t.accent, static_cast<float>(7 - n) * g / 6.0f), grow + r);
    }
    dl->AddRectFilled(p, q, im_u32(t.accent_deep), r);
    dl->PushClipRect(p, q, true);
    dl->AddRectFilledMultiColor(p, q, im_u32(t.accent), im_u32(t.accent), im_u32(t.accent_deep),
                                im_u32(t.accent_deep));
    dl->PopClipRect();
    dl->AddRect(p, q, im_u32(t.accent, hovered ? 0.9f : 0.5f), r, 0, 1.0f);
    if (focused)
        dl->AddRect(ImVec2(p.x - 2, p.y - 2), ImVec2(q.x + 2, q.y + 2), im_u32(t.focus), r + 2, 0, t.focus_ring);
    const ImVec2 text = ImGui::CalcTextSize(label);
    const float content = arrow ? text.x + 21.0f : text.x;
    const float x = p.x + (size.x - content) / 2.0f;
    const float cy = p.y + size.y / 2.0f;
    if (arrow) {
        dl->AddTriangleFilled(ImVec2(x, cy - 6.05f), ImVec2(x, cy + 6.05f), ImVec2(x + 11, cy), im_u32(t.on_accent));
    }
    dl->AddText(ImVec2(arrow ? x + 21.0f : x, cy - ImGui::GetTextLineHeight() / 2.0f), im_u32(t.on_accent), label);
    ImGui::EndDisabled();
    return enabled && clicked;
}

void state_mark(bool ok, const LauncherTheme& theme) {
    const float h = ImGui::GetTextLineHeight();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float c = p.y + h / 2.0f;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    if (ok) {
        const ImU32 color = im_u32(theme.ok);
        dl->AddLine(ImVec2(p.x + 0.16f * h, p.y + 0.5f * h), ImVec2(p.x + 0.4f * h, c + 0.26f * h), color, 2.0f);
        dl->AddLine(ImVec2(p.x + 0.4f * h, c + 0.26f * h), ImVec2(p.x + 0.84f * h, c - 0.26f * h), color, 2.0f);
    } else {
        const ImU32 color = im_u32(theme.warn);
        dl->AddLine(ImVec2(p.x + 0.22f * h, c - 0.24f * h), ImVec2(p.x + 0.78f * h, c + 0.24f * h), color, 2.0f);
        dl->AddLine(ImVec2(p.x + 0.22f * h, c + 0.24f * h), ImVec2(p.x + 0.78f * h, c - 0.24f * h), color, 2.0f);
    }
    ImGui::Dummy(ImVec2(h, h));
}

void eyebrow_tracked(const char* caption) {
    const LauncherTheme& t = *g_th;
    const float h = ImGui::GetTextLineHeight();
    const ImVec2 p = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(p.x, p.y + 0.12f * h), ImVec2(p.x + 3, p.y + 0.9f * h), im_u32(t.accent_text), 1.5f);
    float pen = p.x + 10.0f;
    for (const char* c = caption != nullptr ? caption : ""; *c != '\0'; ++c) {
        const char one[2] = {*c, '\0'};
        dl->AddText(ImVec2(pen, p.y), im_u32(t.accent_text), one);
        pen += ImGui::CalcTextSize(one).x + 2.2f;
    }
    ImGui::Dummy(ImVec2(pen - p.x, h));
}

void elide_left(const char* text, float max_width, char* out, size_t out_size) {
    if (out == nullptr || out_size == 0) return;
    auto put = [&](const char* s) {
        std::strncpy(out, s, out_size - 1);
        out[out_size - 1] = '\0';
    };
    if (text == nullptr) text = "";
    if (ImGui::CalcTextSize(text).x <= max_width) {
        put(text);
        return;
    }
    const size_t length = std::strlen(text);
    char candidate[320];
    for (size_t skip = 1; skip < length; ++skip) {
        std::snprintf(candidate, sizeof candidate, "\xE2\x80\xA6%s", text + skip);
        if (ImGui::CalcTextSize(candidate).x <= max_width) {
            put(candidate);
            return;
        }
    }
    put("\xE2\x80\xA6");
}

void image_fit(const LauncherTexture& texture, float max_width, float max_height) {
    if (texture.id == 0 || texture.width <= 0 || texture.height <= 0) {
        ImGui::Dummy(ImVec2(max_width, max_height));
        return;
    }
    const float scale = std::min(max_width / static_cast<float>(texture.width),
                                 max_height / static_cast<float>(texture.height));
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture.id)),
                 ImVec2(static_cast<float>(texture.width) * scale, static_cast<float>(texture.height) * scale));
}

std::string asset(const char* relative) {
    std::string rel = relative != nullptr ? relative : "";
    std::replace(rel.begin(), rel.end(), '\\', '/');
    const bool absolute = (!rel.empty() && rel[0] == '/') ||
                          (rel.size() > 2 && std::isalpha(static_cast<unsigned char>(rel[0])) && rel[1] == ':' &&
                           rel[2] == '/');
    if (absolute) return rel;
    char* base_raw = SDL_GetBasePath();
    if (base_raw == nullptr) return rel;
    std::string base = base_raw;
    SDL_free(base_raw);
    std::replace(base.begin(), base.end(), '\\', '/');
    if (!rel.empty() && !base.empty() && base.back() != '/') base += '/';
    return base + rel;
}

} // namespace tovaquarn
