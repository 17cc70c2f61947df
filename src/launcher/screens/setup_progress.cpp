// The setup progress prompt: heading, the do-not-close line, the status cut to two lines, the progress bar
// (or the spinner while the job reports no fraction) and the error line.
#include "launcher/screens/setup_progress.h"

#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

const char* game_title(const LauncherModel* m) {
    return m->game_title != nullptr && m->game_title[0] != '\0' ? m->game_title : "this game";
}

} // namespace

std::string setup_progress_heading(const LauncherModel* model) {
    if (model == nullptr) return "Setup";
    if (model->job_title[0] != '\0') return model->job_title;
    const char* label = model->setup.prepare_button_label;
    if (label != nullptr && label[0] != '\0') return label;
    return "Setup";
}

bool setup_status_is_warning(const char* status) {
    if (status == nullptr) return false;
    return std::strncmp(status, "WARNING", 7) == 0 || std::strstr(status, "Do not close") != nullptr ||
           std::strstr(status, "DO NOT") != nullptr;
}

size_t setup_status_fit_prefix(const std::string& text, const std::function<bool(const std::string&)>& fits) {
    size_t low = 0, high = text.size();
    while (low < high) {
        size_t probe = (low + high + 1) / 2;
        while (probe > 0 && probe < text.size() && (static_cast<unsigned char>(text[probe]) & 0xC0) == 0x80) --probe;
        if (probe <= low) break;
        if (fits(text.substr(0, probe) + "…")) {
            low = probe;
        } else {
            high = probe - 1;
        }
    }
    return low;
}

void draw_setup_progress_contents(LauncherModel* model, const LauncherTheme& t) {
    LauncherModel* m = model;
    const float wrap_x = ImGui::GetContentRegionAvail().x;
    ImGui::TextColored(im(t.accent), "%s", setup_progress_heading(m).c_str());
    ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap_x);
    ImGui::TextWrapped("Please wait — %s is working. Do not close this window.", game_title(m));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 14));

    char status[260];
    std::snprintf(status, sizeof status, "%s", m->job_status_text[0] != '\0' ? m->job_status_text : "Working…");
    const bool warning = setup_status_is_warning(status);
    const float limit = 2 * ImGui::GetTextLineHeight() + 1;
    const auto fits = [&](const std::string& s) {
        return ImGui::CalcTextSize(s.c_str(), nullptr, false, wrap_x).y <= limit;
    };
    std::string shown = status;
    if (!fits(shown)) shown = shown.substr(0, setup_status_fit_prefix(shown, fits)) + "…";
    const ImVec2 before = ImGui::GetCursorPos();
    ImGui::PushStyleColor(ImGuiCol_Text, im(warning ? t.warn : t.accent));
    ImGui::PushTextWrapPos(before.x + wrap_x);
    ImGui::TextWrapped("%s", shown.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    ImGui::SetCursorPos(ImVec2(before.x, before.y + limit));
    ImGui::Dummy(ImVec2(0, 8));
    ImGui::ProgressBar(m->job_progress >= 0.0f ? m->job_progress : m->job_spinner, ImVec2(-FLT_MIN, 14), "");
    if (m->job_error_text[0] != '\0') {
        ImGui::Dummy(ImVec2(0, 8));
        ImGui::PushStyleColor(ImGuiCol_Text, im(t.warn));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap_x);
        ImGui::TextWrapped("%s", m->job_error_text);
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
    }
}

void draw_setup_progress_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (model == nullptr) return;
    if (model->job_running && !ImGui::IsPopupOpen(kSetupProgressPopup)) ImGui::OpenPopup(kSetupProgressPopup);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(480, 0), ImGuiCond_Always);
    if (ImGui::BeginPopupModal(kSetupProgressPopup, nullptr,
                               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse)) {
        draw_setup_progress_contents(model, theme);
        if (!model->job_running) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

} // namespace tovaquarn
