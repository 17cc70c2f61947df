// The build and launch prompts: modal popups raised by model flags and answered through model operations;
// a prompt closes when the operation behind its button clears the flag.
#include "launcher/screens/prompts.h"

#include "launcher/launcher_model_jobs.h"
#include "launcher/screens/builtin_picker.h"
#include "launcher/screens/launch_ops.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

namespace tovaquarn {
namespace {

constexpr const char* kGenerateLabel = "Generate & rebuild\xE2\x80\xA6";

bool has_hook(const LauncherModel& m) {
    return m.setup.prepare_fn != nullptr || m.setup.prepare_progress_fn != nullptr;
}

// Opens the modal `name` while `open` holds, centred when it appears; true while its body is drawn. A
// popup whose flag was cleared by an answer closes in the same frame.
bool begin_prompt(const char* name, bool open) {
    if (open && !ImGui::IsPopupOpen(name)) ImGui::OpenPopup(name);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    if (!ImGui::BeginPopupModal(name, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return false;
    if (!open) {
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return false;
    }
    return true;
}

// Text wrapped `width` pixels from the popup's content start.
void wrapped(const char* text, float width) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width);
    ImGui::TextWrapped("%s", text);
    ImGui::PopTextWrapPos();
}

void gap(float height) {
    ImGui::Dummy(ImVec2(0, height));
}

// "<caption>" in text_dim with the path wrapped after it, or "<caption> OpenBIOS" without a path; then the
// firmware status note in warn when there is one.
void selection_lines(const LauncherModel& m, const LauncherTheme& t, const char* caption, const char* path,
                     float width) {
    if (path != nullptr && path[0] != '\0') {
        ImGui::TextColored(im(t.text_dim), "%s", caption);
        wrapped(path, width);
    } else {
        ImGui::TextColored(im(t.text_dim), "%s OpenBIOS", caption);
    }
    if (m.bios_status_text[0] != '\0') {
        gap(6);
        ImGui::PushStyleColor(ImGuiCol_Text, im(t.warn));
        wrapped(m.bios_status_text, width);
        ImGui::PopStyleColor();
    }
    gap(12);
}

// "Generate & rebuild…" under the generate rule; true when pressed.
bool generate_button(const LauncherModel& m) {
    const bool enabled = launcher_generate_enabled(m);
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(kGenerateLabel, ImVec2(200, 32));
    ImGui::EndDisabled();
    if (!enabled && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", launcher_generate_blocked_tip(m));
    return pressed && enabled;
}

void draw_bios_switch(LauncherModel* m, const LauncherTheme& t) {
    if (!begin_prompt("Switch BIOS?", m->bios_confirm_open != 0)) return;
    wrapped("This retail BIOS is not compiled into the current build yet. Generate & rebuild will emit its BIOS C "
            "and rebuild the game binary with your current disc and toolchain. OpenBIOS switches never need this "
            "\xE2\x80\x94 use Use OpenBIOS instead.",
            420);
    gap(8);
    selection_lines(*m, t, "Selected:", m->bios_pending_path, 420);
    if (generate_button(*m)) launcher_model_bios_confirm_accept(m);
    ImGui::SameLine();
    if (ImGui::Button("Use OpenBIOS", ImVec2(130, 32))) {
        launcher_model_bios_confirm_cancel(m);
        launcher_model_request_bios_path(m, "");
    }
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(100, 32))) launcher_model_bios_confirm_cancel(m);
    ImGui::EndPopup();
}

void draw_bios_play(LauncherModel* m, const LauncherTheme& t) {
    if (!begin_prompt("BIOS not ready to Play", m->bios_play_prompt_open != 0)) return;
    wrapped("The selected retail BIOS is not compiled into this build. Generate & rebuild with it (same disc and "
            "toolchain), switch to OpenBIOS to Play without rebuilding, or cancel and keep the current selection.",
            440);
    gap(8);
    selection_lines(*m, t, "Current selection:", m->settings.bios_path, 440);
    if (generate_button(*m)) launcher_model_bios_play_generate(m);
    ImGui::SameLine();
    if (ImGui::Button("Use OpenBIOS", ImVec2(130, 32))) launcher_model_bios_play_use_openbios(m);
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(100, 32))) launcher_model_bios_play_cancel(m);
    ImGui::EndPopup();
}

// A movie rebuild offer: the explanation, a warning line, a note line and two buttons.
struct RebuildOffer {
    const char* title;
    const char* text;
    const char* warning;
    const char* note;
    const char* accept_label;
    float accept_width;
    void (*accept)(LauncherModel*);
    void (*cancel)(LauncherModel*);
};

void draw_rebuild_offer(LauncherModel* m, const LauncherTheme& t, const RebuildOffer& offer, bool open) {
    if (!begin_prompt(offer.title, open)) return;
    wrapped(offer.text, 460);
    gap(8);
    ImGui::PushStyleColor(ImGuiCol_Text, im(t.warn));
    wrapped(offer.warning, 460);
    ImGui::PopStyleColor();
    gap(6);
    ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
    wrapped(offer.note, 460);
    ImGui::PopStyleColor();
    gap(12);
    if (ImGui::Button(offer.accept_label, ImVec2(offer.accept_width, 32))) offer.accept(m);
    ImGui::SameLine();
    if (ImGui::Button("Cancel", ImVec2(100, 32))) offer.cancel(m);
    ImGui::EndPopup();
}

const RebuildOffer kPgoOffer = {
    "Optimize FMV Playback?",
    "This will rebuild an instrumented binary, run the intro FMV in PGO training mode (video window open \xE2\x80\x94 "
    "do not close or interact with it), then rebuild the game with those profiles. Existing generated C is "
    "reused; the setup wizard is not run.",
    "Expect several minutes. Keep this launcher open until training finishes, then the optimized binary "
    "relaunches.",
    "Each peer may run this independently for rollback netplay. Digests must still match.",
    "Start training",
    160,
    launcher_model_pgo_confirm_accept,
    launcher_model_pgo_confirm_cancel,
};

const RebuildOffer kFmvTimingOffer = {
    "Apply FMV Timing Opt?",
    "This regenerates game C from game.toml (including load_charge_batch for VLC leaves), then rebuilds. It does "
    "not disable load-delay and does not run PGO training.",
    "Expect a few minutes for generate + rebuild. The launcher will relaunch the new binary when done.",
    "Both peers need the same load_charge_batch setting for matching rollback digests.",
    "Generate & rebuild",
    180,
    launcher_model_fmv_timing_confirm_accept,
    launcher_model_fmv_timing_confirm_cancel,
};

void draw_builtin_browser_popup(LauncherModel* m, const LauncherTheme& t) {
    if (!builtin_picker_open() || builtin_picker_in_wizard()) return;
    if (!ImGui::IsPopupOpen("##builtin_picker_modal")) ImGui::OpenPopup("##builtin_picker_modal");
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(720, 0), ImGuiCond_Always);
    if (ImGui::BeginPopupModal("##builtin_picker_modal", nullptr,
                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoTitleBar)) {
        draw_builtin_rom_picker_contents(m, t, true);
        ImGui::EndPopup();
    }
}

void draw_skip_prompt(LauncherModel* m) {
    if (!begin_prompt("Skip the launcher on boot?", m->skip_prompt_open != 0)) return;
    wrapped("The launcher will no longer appear - the game boots straight in. Run with \"--launcher\" or set "
            "\"SkipLauncher = 0\" in config.ini to bring it back.",
            420);
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        launcher_model_skip_cancel(m);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Skip on Boot", ImVec2(140, 0))) {
        launcher_model_skip_confirm(m);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace

bool launcher_generate_enabled(const LauncherModel& model) {
    return model.media_chosen != 0 && model.rom_path[0] != '\0' && has_hook(model);
}

const char* launcher_generate_blocked_tip(const LauncherModel& model) {
    return has_hook(model) ? "Select a disc image first"
                           : "Generate is unavailable (project/SDK not found).\nLaunch from Ostrel Launcher, or run "
                             "the game from its source tree (src/current).";
}

void draw_launch_prompts(LauncherModel* model, const LauncherTheme& theme) {
    draw_bios_switch(model, theme);
    draw_bios_play(model, theme);
    draw_rebuild_offer(model, theme, kPgoOffer, model->pgo_confirm_open != 0);
    draw_rebuild_offer(model, theme, kFmvTimingOffer, model->fmv_timing_confirm_open != 0);
    draw_builtin_browser_popup(model, theme);
    draw_skip_prompt(model);
}

void draw_restore_prompt(LauncherModel* m, const LauncherTheme& /*theme*/) {
    if (!begin_prompt("Restore default settings?", m->restore_confirm_open != 0)) return;
    wrapped("This resets display, audio, controller, and launcher choices. Your selected ROM, SRAM, and save states "
            "are not changed.",
            420);
    ImGui::Spacing();
    if (ImGui::Button("Cancel", ImVec2(120, 0))) {
        launcher_model_cancel_restore_defaults(m);
        ImGui::CloseCurrentPopup();
    }
    ImGui::SameLine();
    if (ImGui::Button("Restore Defaults", ImVec2(150, 0))) {
        launcher_model_restore_defaults(m);
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

} // namespace tovaquarn
