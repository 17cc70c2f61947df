// Page layout and routing (background, header, body, then the footer and the prompts drawn from their own
// files), the panel registry with the dashboard columns, and the game panel.
#include "launcher/screens/pages.h"

#include "launcher/launcher_model_display.h"
#include "launcher/launcher_picker.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/builtin_picker.h"
#include "launcher/screens/controller_config_view.h"
#include "launcher/screens/controller_panels.h"
#include "launcher/screens/fit_child.h"
#include "launcher/screens/hotkeys_panel.h"
#include "launcher/screens/launch_ops.h"
#include "launcher/screens/netplay_pages.h"
#include "launcher/screens/mods_page.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/prompts.h"
#include "launcher/screens/save_panels.h"
#include "launcher/screens/setup_wizard.h"
#include "launcher/screens/shader_presets.h"
#include "launcher/screens/settings_page.h"
#include "launcher/screens/solar_identity_panels.h"
#include "launcher/screens/widgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

// Panel lists and game-file patterns per console; every console of this build uses the same lists.
const char* const kDashboardPanels[] = {"game", "controller", nullptr};

const char* noun(const LauncherModel* m) {
    return m->media_noun != nullptr && m->media_noun[0] != '\0' ? m->media_noun : "ROM";
}

bool is_tova(const LauncherModel* m) {
    return m->profile != nullptr && launcher_text_equal_ci(m->profile->id, "tova");
}

bool avail_system(const LauncherModel* m) {
    return m->bios_in_use != 0;
}

void panel_game_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    const bool fill = g_game_fill_h;
    // Filling its column the panel keeps its size; otherwise it follows its content.
    if (fill) {
        ImGui::BeginChild("game", ImVec2(0, 0), true, 0);
    } else {
        begin_fit_child("game", 0, true);
    }
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    float reserved = 198;
    if (m->has_save_path) reserved += 96;
    if (m->password_text_path != nullptr) reserved += 96;
    const float h = std::clamp(avail.y - reserved, 248.0f, 368.0f);
    if (g_boxart.id != 0 && g_boxart.width > 0 && g_boxart.height > 0) {
        float w = h / static_cast<float>(g_boxart.height) * static_cast<float>(g_boxart.width);
        float hh = h;
        if (w > avail.x) {
            w = avail.x;
            hh = avail.x / static_cast<float>(g_boxart.width) * static_cast<float>(g_boxart.height);
        }
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail.x - w) / 2);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddImageRounded(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(g_boxart.id)), p,
                            ImVec2(p.x + w, p.y + hh), ImVec2(0, 0), ImVec2(1, 1), IM_COL32_WHITE, 4);
        dl->AddRect(p, ImVec2(p.x + w, p.y + hh), im_u32(t.border), 4, 0, 1);
        ImGui::Dummy(ImVec2(w, hh));
    } else {
        const float w = std::min(avail.x, 0.72f * h);
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (avail.x - w) / 2);
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImDrawList* dl = ImGui::GetWindowDrawList();
        dl->AddRectFilled(p, ImVec2(p.x + w, p.y + h), im_u32(t.panel_hi), 6);
        dl->AddRect(p, ImVec2(p.x + w, p.y + h), im_u32(t.border), 6, 0, 1);
        const float f = 0.52f * w, g = 1.04f * f;
        const float bx = p.x + (w - f) / 2, by = p.y + (h - g) / 2;
        dl->AddRectFilled(ImVec2(bx, by), ImVec2(bx + f, by + g), im_u32(t.accent_deep), 0.1f * f);
        for (int i = 0; i < 3; ++i) {
            const float tx = bx + (0.2f + 0.24f * static_cast<float>(i)) * f;
            dl->AddRectFilled(ImVec2(tx, by - 0.05f * g), ImVec2(tx + 0.12f * f, by + 0.1f * g), im_u32(t.accent),
                              0.03f * f);
        }
        dl->AddRectFilled(ImVec2(bx + 0.16f * f, by + 0.3f * g), ImVec2(bx + f - 0.16f * f, by + g - 0.16f * g),
                          im_u32(t.panel), 0.04f * f);
        ImGui::Dummy(ImVec2(w, h));
    }
    ImGui::Dummy(ImVec2(0, 10));

    char status[64];
    const bool verified = launcher_model_rom_verified(m);
    if (!m->media_chosen) {
        std::snprintf(status, sizeof status, launcher_i18n_text("No %s loaded"), noun(m));
    } else if (verified) {
        std::snprintf(status, sizeof status, launcher_i18n_text("%s verified"), noun(m));
    } else {
        std::snprintf(status, sizeof status, launcher_i18n_text("%s not recognized"), noun(m));
    }
    const float line = ImGui::GetTextLineHeight();
    const float whole = line + 6 + ImGui::CalcTextSize(status).x;
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (avail.x - whole) / 2));
    state_mark(verified, t);
    ImGui::SameLine(0, 6);
    ImGui::TextColored(im(verified ? t.ok : t.warn), "%s", status);
    ImGui::Dummy(ImVec2(0, 10));
    if (ImGui::BeginTable("meta", 2, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("k", ImGuiTableColumnFlags_WidthFixed, 76);
        ImGui::TableSetupColumn("v", ImGuiTableColumnFlags_WidthStretch);
        if (m->region_text != nullptr && m->region_text[0] != '\0') {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Region"));
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(m->region_text);
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("File"));
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(m->media_chosen ? m->rom_display_name : "(none)");
        ImGui::EndTable();
    }
    ImGui::Dummy(ImVec2(0, 12));
    const char* const* patterns = is_tova(m) ? kTovaRomPatterns : nullptr;
    const int pattern_count = is_tova(m) ? kTovaRomPatternCount : 0;
    const char* pattern_label = is_tova(m) ? kTovaRomPatternLabel : nullptr;
    char label[48];
    std::snprintf(label, sizeof label, "%s %s", launcher_i18n_text("Browse For"), launcher_i18n_text(noun(m)));
    if (ImGui::Button(label, ImVec2(avail.x, 34))) {
        char title[64];
        std::snprintf(title, sizeof title, "Select %s", noun(m));
        request_rom_picker(m, title, patterns, pattern_count, pattern_label, false);
    }
    bool offer_builtin = true;
    if (g_native_picker_failed) {
        ImGui::TextColored(im(t.text_dim), "%s", "The desktop file picker could not run.");
    } else if (launcher_native_file_picker_available()) {
        offer_builtin = false;
    } else {
        ImGui::TextColored(im(t.text_dim), "%s", "No desktop file picker (zenity/kdialog) found.");
    }
    if (offer_builtin) {
        char builtin[64];
        std::snprintf(builtin, sizeof builtin, "%s %s (built-in)", launcher_i18n_text("Browse For"),
                      launcher_i18n_text(noun(m)));
        if (ImGui::Button(builtin, ImVec2(avail.x, 28))) {
            char title[64];
            std::snprintf(title, sizeof title, "Select %s", noun(m));
            PickRequest request = rom_pick_request(m, title, patterns, pattern_count, pattern_label, false);
            request.on_done = [m](const char* path) {
                if (path != nullptr) launcher_model_set_rom(m, path);
            };
            open_builtin_picker(m, std::move(request));
        }
    }
    if (m->media_error[0] != '\0') {
        ImGui::PushStyleColor(ImGuiCol_Text, im(t.warn));
        ImGui::TextWrapped("%s", m->media_error);
        ImGui::PopStyleColor();
    }
    if (m->has_save_path || m->password_text_path != nullptr || m->password_save_path != nullptr) {
        ImGui::Dummy(ImVec2(0, 8));
        const ImVec2 p = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddLine(p, ImVec2(p.x + ImGui::GetContentRegionAvail().x, p.y), im_u32(t.border));
        ImGui::Dummy(ImVec2(0, 6));
        draw_save_row(m, t);
    }
    if (fill) {
        ImGui::EndChild();
    } else {
        end_fit_child();
    }
}

// Registry: every named panel with its page, column, availability test and drawing function.
const LauncherPanel kPanelRegistry[] = {
    {"game", 0, 0, nullptr, panel_game_draw},
    {"controller", 0, 1, nullptr, panel_controller_draw},
    {"identity", 0, 1, panel_identity_available, panel_identity_draw},
    {"save", 0, 2, panel_save_available, panel_save_draw},
    {"rpak", 0, 1, panel_rpak_available, panel_rpak_draw},
    {"video", 1, 0, nullptr, panel_video_draw},
    {"audio", 1, 1, nullptr, panel_audio_draw},
    {"input", 1, 1, input_panel_available, panel_input_draw},
    {"system", 1, 1, avail_system, panel_system_draw},
    {"solar", 1, 1, panel_solar_available, panel_solar_draw},
    {"hotkeys", 1, 2, nullptr, panel_hotkeys_draw},
    {"controller_config", 2, 2, nullptr, panel_controller_config_draw},
    {nullptr, 0, 0, nullptr, nullptr},
};

void draw_panel(const LauncherPanel* panel, LauncherModel* m, const LauncherTheme& t) {
    if (panel != nullptr && panel->draw != nullptr) panel->draw(m, &t);
}

void draw_header(LauncherModel* m, const LauncherTheme& t) {
    const float y0 = ImGui::GetCursorPosY();
    const float line = ImGui::GetTextLineHeight();
    const float header_h = line * 1.55f + ImGui::GetStyle().ItemSpacing.y + line;
    if (g_brand.id != 0 && g_brand.width > 0) {
        ImGui::SetCursorPosY(y0 + (header_h - 33) / 2);
        image_fit(g_brand, 44, 33);
        ImGui::SameLine(0, 12);
    }
    ImGui::SetCursorPosY(y0);
    ImGui::BeginGroup();
    ImGui::SetWindowFontScale(1.55f);
    ImGui::TextUnformatted(m->game_title != nullptr ? m->game_title : "(null)");
    ImGui::SetWindowFontScale(1.0f);
    if (m->system_name != nullptr && m->system_name[0] != '\0')
        ImGui::TextColored(im(t.text_dim), "%s", m->system_name);
    ImGui::EndGroup();
    const float after_y = ImGui::GetCursorPosY();
    const float right = ImGui::GetWindowContentRegionMax().x;
    if (m->view == kViewDashboard) {
        // Settings always; Mods with a mod host; Assist Tools when offered (this build supplies no credits).
        struct PageButton {
            const char* label;
            int view;
            bool shown;
        } const buttons[] = {{"Settings", kViewSettings, true},
                             {"Mods", kViewMods, m->mods != nullptr},
                             {"Assist Tools", kViewAssistTools, m->assist_offered != 0}};
        int count = 0;
        for (const PageButton& b : buttons) count += b.shown ? 1 : 0;
        ImGui::SetCursorPos(ImVec2(right - (110.0f * count + 6.0f * (count - 1)), y0 + 6));
        bool first = true;
        for (const PageButton& b : buttons) {
            if (!b.shown) continue;
            if (!first) ImGui::SameLine(0, 6);
            first = false;
            if (ImGui::Button(launcher_i18n_text(b.label), ImVec2(110, 34))) launcher_model_set_view(m, b.view);
        }
    } else if (!draw_netplay_header(m, t, right, y0)) {
        ImGui::SetCursorPos(ImVec2(right - 110, y0 + 6));
        if (ImGui::Button(launcher_i18n_text("< Back"), ImVec2(110, 34))) launcher_model_set_view(m, kViewDashboard);
    }
    ImGui::SetCursorPosY(after_y + 8);
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const float w = ImGui::GetContentRegionAvail().x;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int k = 3; k >= 1; --k) {
        const float e = 2.0f * static_cast<float>(k);
        dl->AddRectFilled(ImVec2(p.x - e, p.y - e), ImVec2(p.x + w / 2 + e, p.y + 2 + e),
                          im_u32(t.accent_text, static_cast<float>(4 - k) * 0.05f / 3.0f), e);
    }
    dl->AddRectFilledMultiColor(p, ImVec2(p.x + w, p.y + 2), im_u32(t.accent_text, 0.9f),
                                im_u32(t.accent_text, 0.15f), im_u32(t.accent_text, 0.15f),
                                im_u32(t.accent_text, 0.9f));
    ImGui::Dummy(ImVec2(w, 2));
    ImGui::Dummy(ImVec2(0, 12 - ImGui::GetStyle().ItemSpacing.y));
}

} // namespace

const LauncherPanel* launcher_panels_all() {
    return kPanelRegistry;
}

const LauncherPanel* launcher_panel_find(const char* name) {
    if (name == nullptr) return nullptr;
    for (const LauncherPanel* p = kPanelRegistry; p->name != nullptr; ++p)
        if (std::strcmp(p->name, name) == 0) return p;
    return nullptr;
}

int launcher_panel_available(const LauncherPanel* panel, const LauncherModel* model) {
    if (panel == nullptr) return 0;
    if (panel->available == nullptr) return 1;
    return panel->available(model) ? 1 : 0;
}

const LauncherPanel* find_composed(const char* const* names, const char* name, LauncherModel* model) {
    if (names == nullptr || name == nullptr) return nullptr;
    for (const char* const* n = names; *n != nullptr; ++n) {
        if (std::strcmp(*n, name) != 0) continue;
        const LauncherPanel* panel = launcher_panel_find(name);
        return launcher_panel_available(panel, model) ? panel : nullptr;
    }
    return nullptr;
}

void draw_dashboard(LauncherModel* m, const LauncherTheme& t, int window_width) {
    const LauncherPanel* game = find_composed(kDashboardPanels, "game", m);
    const LauncherPanel* controller = find_composed(kDashboardPanels, "controller", m);
    if (window_width < 820) {
        g_game_fill_h = false;
        draw_panel(game, m, t);
        draw_panel(controller, m, t);
        return;
    }
    if (game != nullptr) {
        ImGui::BeginChild("dash_l", ImVec2(400, 0), false);
        g_game_fill_h = true;
        draw_panel(game, m, t);
        ImGui::EndChild();
        if (controller == nullptr) return;
        ImGui::SameLine(0, t.gap);
    } else if (controller == nullptr) {
        return;
    }
    ImGui::BeginChild("dash_r", ImVec2(0, 0), false);
    draw_panel(controller, m, t);
    ImGui::EndChild();
}

void draw_ui(LauncherModel* m, const LauncherTheme& t, int window_width) {
    ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 0, 0));
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleColor();
    ImDrawList* bg = ImGui::GetBackgroundDrawList();
    const ImVec2 a = viewport->Pos;
    const ImVec2 b(a.x + viewport->Size.x, a.y + viewport->Size.y);
    const float mid = a.y + viewport->Size.y * 0.42f;
    bg->AddRectFilledMultiColor(a, ImVec2(b.x, mid), im_u32(t.bg), im_u32(t.bg), im_u32(t.bg_mid), im_u32(t.bg_mid));
    bg->AddRectFilledMultiColor(ImVec2(a.x, mid), b, im_u32(t.bg_mid), im_u32(t.bg_mid), im_u32(t.bg), im_u32(t.bg));
    bg->AddRectFilledMultiColor(a, ImVec2(b.x, a.y + 90), im_u32(t.accent, 0.1f), im_u32(t.accent, 0.1f),
                                im_u32(t.accent, 0.0f), im_u32(t.accent, 0.0f));
    if (t.scanlines) {
        ImDrawList* fg = ImGui::GetForegroundDrawList();
        for (float yy = a.y; yy < b.y; yy += 3) fg->AddLine(ImVec2(a.x, yy), ImVec2(b.x, yy), im_u32(t.scanline));
    }
    np_sync_pages(m);
    draw_header(m, t);
    const float body_h = std::max(80.0f, ImGui::GetContentRegionAvail().y - 92);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    ImGui::BeginChild("body", ImVec2(0, body_h), false);
    ImGui::PopStyleColor();
    if (m->view == kViewDashboard) {
        draw_dashboard(m, t, window_width);
    } else if (m->view == kViewSettings) {
        draw_settings(m, t);
    } else if (m->view == kViewMods) {
        draw_mods_page(m, t);
    } else if (m->view == kViewController) {
        draw_panel(launcher_panel_find("controller_config"), m, t);
    } else if (m->view == kViewAssistTools) {
        draw_assist_tools(m, t);
    } else {
        draw_netplay_body(m, t);
    }
    ImGui::EndChild();
    draw_footer(m, t);
    draw_setup_wizard_modal(m, t);
    draw_launch_prompts(m, t);
    draw_netplay_prompts(m, t);
    draw_restore_prompt(m, t);
    ImGui::End();
}

} // namespace tovaquarn
