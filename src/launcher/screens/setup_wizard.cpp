// The first-run setup wizard: the toolchain step and the firmware-and-game step with their texts by console
// kind, the generate step and the footer buttons; the setup progress prompt while a job runs.
#include "launcher/screens/setup_wizard.h"

#include "launcher/launcher_model_bios.h"
#include "launcher/launcher_model_jobs.h"
#include "launcher/launcher_model_media.h"
#include "launcher/launcher_model_setup.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/builtin_picker.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/setup_progress.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace tovaquarn {
namespace {

constexpr const char* kPopup = "First-run setup";

const char* noun(const LauncherModel* m) {
    return m->media_noun != nullptr && m->media_noun[0] != '\0' ? m->media_noun : "ROM";
}

const char* game_title(const LauncherModel* m) {
    return m->game_title != nullptr && m->game_title[0] != '\0' ? m->game_title : "this game";
}

bool contains_ci(const char* text, const char* word) {
    const size_t n = std::strlen(text), k = std::strlen(word);
    for (size_t i = 0; i + k <= n; ++i) {
        size_t j = 0;
        while (j < k && std::tolower(static_cast<unsigned char>(text[i + j])) ==
                            std::tolower(static_cast<unsigned char>(word[j])))
            ++j;
        if (j == k) return true;
    }
    return false;
}

bool is_disc_profile(const LauncherModel* m) {
    return m->profile != nullptr && m->profile->media_is_disc;
}

bool media_needed(const LauncherModel* m) {
    return !m->media_chosen || std::strcmp(m->rom_size_text, "--") == 0 ||
           (is_disc_profile(m) && (m->disc_verdict == 0 || m->disc_verdict == 3));
}

void wrapped(const ThemeColor& colour, const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, im(colour));
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

void spacing(float h) {
    ImGui::Dummy(ImVec2(0, h));
}

void tooltip_when_hovered(const char* text, bool disabled) {
    if (text == nullptr) return;
    if (ImGui::IsItemHovered(disabled ? ImGuiHoveredFlags_AllowWhenDisabled : ImGuiHoveredFlags_None))
        ImGui::SetTooltip("%s", text);
}

// Status word, the path shortened from the left, and a button; true when the button was pressed.
bool path_line(const LauncherTheme& t, bool ok, const char* path, const char* placeholder, const char* button,
               ImVec2 button_size) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(ok ? t.ok : t.warn), "%s", ok ? "OK" : "Needed");
    ImGui::SameLine();
    const bool has = path != nullptr && path[0] != '\0';
    const float width = std::max(40.0f, ImGui::GetContentRegionAvail().x - button_size.x - ImGui::GetStyle().ItemSpacing.x);
    char shown[512];
    elide_left(has ? path : placeholder, width, shown, sizeof shown);
    ImGui::TextColored(im(has ? t.text : t.text_dim), "%s", shown);
    ImGui::SameLine(std::max(ImGui::GetCursorPosX(), ImGui::GetWindowContentRegionMax().x - button_size.x));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12, 6));
    const bool pressed = ImGui::Button(button, button_size);
    ImGui::PopStyleVar();
    return pressed;
}

void status_lines(const LauncherModel* m, const LauncherTheme& t) {
    if (m->job_status_text[0] != '\0') {
        spacing(8);
        wrapped(t.ok, m->job_status_text);
    }
    if (m->job_error_text[0] != '\0') {
        spacing(6);
        wrapped(t.warn, m->job_error_text);
    }
}

void draw_toolchain_step(LauncherModel* m, const LauncherTheme& t) {
    const bool update = m->toolchain_ready && m->toolchain_update_available && !m->toolchain_keep_current;
    ImGui::TextColored(im(t.accent), "%s", update ? "Toolchain update" : "Build tools");
    char text[512];
    std::snprintf(text, sizeof text,
                  update ? "%s found a newer portable cmake/clang pack. Update now (recommended), keep your current "
                           "install for this session, or install from an offline zip."
                         : "%s builds game sources on your machine. Install the portable cmake/clang pack "
                           "(cmake-clang-v1), or provide a matching zip for offline setup.",
                  game_title(m));
    wrapped(t.text_dim, text);
    spacing(12);
    ImGui::TextUnformatted("1. Portable toolchain");
    wrapped(t.text_dim, "Automatic download pulls the latest cmake-clang-v1 release and caches it for reuse across "
                        "titles (no per-game version pin). Uncheck to browse a local zip instead (for offline "
                        "machines, use a release asset of the toolchain pack).");
    if (update || m->toolchain_installed_version[0] != '\0' || m->toolchain_latest_version[0] != '\0') {
        spacing(4);
        char versions[160];
        std::snprintf(versions, sizeof versions, "Installed: %s   Latest: %s",
                      m->toolchain_installed_version[0] != '\0' ? m->toolchain_installed_version : "—",
                      m->toolchain_latest_version[0] != '\0' ? m->toolchain_latest_version : "—");
        ImGui::TextColored(im(update ? t.warn : t.ok), "%s", versions);
    }
    spacing(6);
    bool automatic = m->toolchain_auto_download != 0;
    if (ImGui::Checkbox(update ? "Download toolchain update##tc" : "Download latest portable toolchain##tc",
                        &automatic)) {
        m->toolchain_auto_download = automatic ? 1 : 0;
        if (automatic) m->job_error_text[0] = '\0';
    }
    if (!automatic) {
        spacing(8);
        ImGui::TextUnformatted("Toolchain zip");
        wrapped(t.text_dim, "Select a toolchain archive named cmake-clang-v1-*.zip from the toolchain pack's "
                            "release files.");
        spacing(4);
        if (path_line(t, m->toolchain_zip_path[0] != '\0', m->toolchain_zip_path, "(none selected)",
                      "Browse zip…##tc", ImVec2(128, 32))) {
            PickRequest request;
            request.kind = 0;
            request.title = "Select cmake-clang-v1 toolchain zip";
            request.patterns = {"*.zip"};
            request.filter_label = "Toolchain zip archives";
            request.start_path = m->toolchain_zip_path;
            request.in_wizard = true;
            request.on_done = [m](const char* path) {
                if (path == nullptr) return;
                launcher_copy_text(m->toolchain_zip_path, path);
                m->job_error_text[0] = '\0';
            };
            ui_pick(m, std::move(request));
        }
    }
    status_lines(m, t);
    spacing(14);
    const bool can = launcher_model_can_advance_toolchain(m);
    ImGui::BeginDisabled(!can);
    if (ImGui::Button(update ? "Update##tc_next" : "Next##tc_next", ImVec2(140, 34))) {
        launcher_model_start_ensure_toolchain(m);
        if (m->job_running) ImGui::CloseCurrentPopup();
    }
    ImGui::EndDisabled();
    if (!can) tooltip_when_hovered("Enable automatic download or select a toolchain zip", true);
    if (update) {
        ImGui::SameLine();
        if (ImGui::Button("Skip for now##tc_skip", ImVec2(140, 34))) launcher_model_skip_toolchain_update(m);
        tooltip_when_hovered("Keep the installed toolchain for this session.", false);
    }
    ImGui::SameLine();
    if (ImGui::Button("Quit", ImVec2(100, 34))) m->exit_action = kExitQuit;
}

void draw_media_heading(LauncherModel* m, const LauncherTheme& t, int kind, bool confirm_only, bool needs_regen) {
    const bool bios = m->bios_in_use != 0;
    char heading[128];
    char text[512];
    if (needs_regen) {
        std::snprintf(heading, sizeof heading, "Rebuild required for this BIOS");
        std::snprintf(text, sizeof text,
                      "%s was built against a different BIOS. Keep your selection below and choose Generate & "
                      "rebuild to compile this one in (you need a disc image for that), or switch back to OpenBIOS "
                      "to play now.",
                      game_title(m));
    } else if (confirm_only) {
        if (bios) {
            std::snprintf(heading, sizeof heading, "Confirm BIOS and %s", noun(m));
        } else {
            std::snprintf(heading, sizeof heading, "Confirm %s", noun(m));
        }
        if (kind == kSetupKindDisc && bios) {
            std::snprintf(text, sizeof text,
                          "This build is already generated. Select a disc console BIOS (or keep OpenBIOS) and a .cue "
                          "sheet with its sibling .bin tracks so %s can launch. Your previous disc/BIOS picks were "
                          "cleared from settings.",
                          game_title(m));
        } else if (!bios) {
            std::snprintf(text, sizeof text,
                          "This build is already ready. Confirm a playable %s below — the previous pick was cleared "
                          "from settings.",
                          noun(m));
        } else {
            std::snprintf(text, sizeof text,
                          "This build is already ready. Confirm a BIOS image and a playable %s below — previous "
                          "picks were cleared from settings.",
                          noun(m));
        }
    } else {
        std::snprintf(heading, sizeof heading, "Setup required");
        if (kind == kSetupKindDisc && bios) {
            std::snprintf(text, sizeof text, "%s needs a %s to launch. You must legally own the dumps.", game_title(m),
                          noun(m));
        } else if (kind == kSetupKindTova && bios) {
            std::snprintf(text, sizeof text,
                          "%s needs a Tova BIOS dump and a playable %s before you can launch. Pick both below (you "
                          "must legally own these dumps).",
                          game_title(m), noun(m));
        } else if (kind == kSetupKindSkesto) {
            std::snprintf(text, sizeof text,
                          "%s needs a playable Skesto %s before you can launch. Pick your file below (you must "
                          "legally own this dump).",
                          game_title(m), noun(m));
        } else if (bios) {
            std::snprintf(text, sizeof text,
                          "%s needs a BIOS image and a playable %s before you can launch. Pick both below (you must "
                          "legally own these dumps).",
                          game_title(m), noun(m));
        } else {
            std::snprintf(text, sizeof text,
                          "%s needs a playable %s before you can launch. Pick your file below (you must legally own "
                          "this dump).",
                          game_title(m), noun(m));
        }
    }
    ImGui::TextColored(im(t.accent), "%s", heading);
    wrapped(t.text_dim, text);
}

void draw_bios_row(LauncherModel* m, const LauncherTheme& t, int kind) {
    char hint[256];
    const char* title = "1. BIOS";
    const char* placeholder = "(none selected)";
    const char* dialog = "Select BIOS file";
    std::snprintf(hint, sizeof hint, "Browse for a BIOS image required by this console.");
    if (kind == kSetupKindTova) {
        title = "1. TOVA BIOS (required)";
        dialog = "Select TOVA BIOS (tova_bios.bin)";
        const char* sha1 = m->setup.expected_bios_sha1;
        if (sha1 != nullptr && std::strlen(sha1) >= 8) {
            std::snprintf(hint, sizeof hint,
                          "Browse for your tova_bios.bin dump (16 KB, SHA-1 %.8s… — dumped from a Tova). Setup "
                          "packages do not ship a redistributable TOVA BIOS.",
                          sha1);
        } else {
            std::snprintf(hint, sizeof hint,
                          "Browse for your tova_bios.bin dump (16 KB — dumped from a Tova). Setup packages do not "
                          "ship a redistributable TOVA BIOS.");
        }
    } else if (kind == kSetupKindDisc) {
        title = "1. Disc console BIOS (optional)";
        placeholder = "OpenBIOS";
        dialog = "Select disc console BIOS";
        std::snprintf(hint, sizeof hint,
                      "Optional — OpenBIOS is used unless you browse for a retail dump (exactly 512 KB).");
    }
    ImGui::TextUnformatted(title);
    wrapped(t.text_dim, hint);
    if (path_line(t, m->bios_verified != 0, m->settings.bios_path, placeholder, "Browse BIOS##setup",
                  ImVec2(120, 32)))
        request_bios_picker(m, dialog, true);
    if (kind == kSetupKindDisc) {
        ImGui::SameLine();
        const bool none = m->settings.bios_path[0] == '\0';
        ImGui::BeginDisabled(none);
        if (ImGui::Button("Use OpenBIOS##setup", ImVec2(128, 32))) launcher_model_request_bios_path(m, "");
        ImGui::EndDisabled();
        tooltip_when_hovered(none ? "OpenBIOS is already selected." : "Switch to bundled OpenBIOS (no rebuild).",
                             none);
    }
    if (m->bios_status_text[0] != '\0')
        wrapped(!m->bios_verified || m->bios_needs_regen ? t.warn : t.text_dim, m->bios_status_text);
    spacing(12);
}

void draw_game_row(LauncherModel* m, const LauncherTheme& t, int kind) {
    char line[160];
    std::snprintf(line, sizeof line, "%s. %s image", m->bios_in_use ? "2" : "1", noun(m));
    ImGui::TextUnformatted(line);
    if (kind == kSetupKindDisc) {
        wrapped(t.text_dim, "NOTE: disc games require a .cue + .bin dump of the disc, a .chd compressed dump, or an "
                            "official re-release image (.car). Note the number of tracks this game requires; "
                            "multitrack discs need a dump that keeps every track. You cannot convert a single-track "
                            ".bin or .iso to multitrack.");
    } else {
        wrapped(t.text_dim, kind == kSetupKindTova     ? "Select your verified Tova ROM (.tova)."
                            : kind == kSetupKindSkesto ? "Select your Skesto ROM (.sfc / .smc)."
                                                       : "Select your game ROM file.");
    }
    char button[48];
    std::snprintf(button, sizeof button, "Browse %s##setup", noun(m));
    if (path_line(t, !media_needed(m), m->media_chosen ? m->rom_path : "", "(none selected)", button,
                  ImVec2(128, 32))) {
        char title[96];
        if (kind == kSetupKindDisc) {
            std::snprintf(title, sizeof title, "Select %s (.cue/.bin/.car/.chd)", noun(m));
        } else {
            std::snprintf(title, sizeof title, "Select %s", noun(m));
        }
        const bool tova = kind == kSetupKindTova;
        request_rom_picker(m, title, tova ? kTovaRomPatterns : nullptr, tova ? kTovaRomPatternCount : 0,
                           tova ? kTovaRomPatternLabel : nullptr, true);
    }
    if (kind == kSetupKindDisc && m->media_chosen) {
        const char* dot = std::strrchr(m->rom_path, '.');
        if (dot != nullptr && (launcher_text_equal_ci(dot, ".bin") || launcher_text_equal_ci(dot, ".img"))) {
            char warn[256];
            std::snprintf(warn, sizeof warn,
                          "You picked a track image (%s). Prefer the matching .cue in the same folder so multitrack "
                          "discs are handled correctly.",
                          dot);
            wrapped(t.warn, warn);
        }
    }
}

void draw_generate_step(LauncherModel* m, const LauncherTheme& t, int kind) {
    spacing(12);
    const char* number = m->bios_in_use ? "3" : "2";
    char title[160];
    const char* step_title = m->setup.prepare_step_title;
    if (step_title != nullptr && step_title[0] != '\0') {
        std::snprintf(title, sizeof title, "%s. %s", number, step_title);
    } else {
        std::snprintf(title, sizeof title, "%s. %s", number,
                      kind == kSetupKindDisc ? "Generate from disc" : "Convert raw dump (optional)");
    }
    ImGui::TextUnformatted(title);
    const char* hint = m->setup.prepare_hint;
    if (hint == nullptr || hint[0] == '\0') {
        hint = kind == kSetupKindDisc
                   ? "Uses the selected disc image (.cue + track .bin files, or a single-file .bin/.car) with the "
                     "local SDK, then verifies digests against the game identity. Always point Generate at the .cue "
                     "when one exists."
                   : "If your disc image is a raw dump that this game cannot boot directly, convert it here. Output "
                     "is written next to the game.";
    }
    wrapped(t.text_dim, hint);
    const char* label = m->setup.prepare_button_label;
    if (label == nullptr || label[0] == '\0') {
        if (m->setup.build_after_prepare && m->setup.rebuild_fn != nullptr) {
            label = "Generate & rebuild…";
        } else {
            label = kind == kSetupKindDisc ? "Prepare disc…" : "Convert raw dump…";
        }
    }
    if (!m->setup.prepare_uses_media) {
        if (ImGui::Button(label, ImVec2(240, 32))) {
            PickRequest request;
            request.kind = 0;
            request.in_wizard = true;
            if (kind == kSetupKindDisc) {
                request.title = "Select disc (.cue/.bin/.car)";
                request.patterns = {"*.cue", "*.bin", "*.car"};
                request.filter_label = "Disc console disc (.cue/.bin/.car)";
            } else {
                request.title = "Select raw disc dump to convert";
                request.patterns = {"*.cue", "*.iso", "*.bin", "*.img", "*.car", "*.chd", "*.*"};
                request.filter_label = "Disc dump";
            }
            request.on_done = [m](const char* path) {
                if (path != nullptr) launcher_model_start_prepare_disc(m, path);
            };
            ui_pick(m, std::move(request));
        }
    } else {
        const bool blocked = !m->media_chosen || m->rom_path[0] == '\0' || std::strcmp(m->rom_size_text, "--") == 0;
        ImGui::BeginDisabled(blocked);
        if (ImGui::Button(label, ImVec2(240, 32))) {
            const std::string path = m->rom_path;
            launcher_model_start_prepare_disc(m, path.c_str());
        }
        ImGui::EndDisabled();
        if (blocked) {
            char tip[96];
            std::snprintf(tip, sizeof tip, "Select a verified %s first", noun(m));
            tooltip_when_hovered(tip, true);
        }
    }
    if (m->job_running) ImGui::CloseCurrentPopup();
}

void draw_media_step(LauncherModel* m, const LauncherTheme& t, int kind) {
    const bool confirm_only = launcher_model_setup_media_confirm_only(m);
    const bool needs_regen = launcher_model_setup_needs_bios_regen(m);
    draw_media_heading(m, t, kind, confirm_only, needs_regen);
    spacing(10);
    if (m->bios_in_use) draw_bios_row(m, t, kind);
    // Disc sets of two or more discs need a configured disc list, which this build never has.
    draw_game_row(m, t, kind);
    const bool has_generate = m->setup.prepare_fn != nullptr || m->setup.prepare_progress_fn != nullptr;
    if (!confirm_only && has_generate) draw_generate_step(m, t, kind);
    status_lines(m, t);
    spacing(14);
    bool first = true;
    const auto same_line = [&first] {
        if (!first) ImGui::SameLine();
        first = false;
    };
    if (m->setup.toolchain_step) {
        same_line();
        if (ImGui::Button("Back", ImVec2(100, 34))) {
            m->wizard_step = 0;
            m->toolchain_keep_current = 0;
            m->job_error_text[0] = '\0';
            m->job_status_text[0] = '\0';
        }
    }
    const bool can_finish = launcher_model_can_finish_setup(m);
    if ((confirm_only || !needs_regen) && !m->setup.build_required) {
        same_line();
        char label[64];
        if (confirm_only) {
            if (m->bios_in_use) {
                std::snprintf(label, sizeof label, "Confirm BIOS and %s", noun(m));
            } else {
                std::snprintf(label, sizeof label, "Confirm %s", noun(m));
            }
        } else {
            std::snprintf(label, sizeof label, "Continue to launcher");
        }
        ImGui::BeginDisabled(!can_finish);
        if (ImGui::Button(label, ImVec2(220, 34))) {
            launcher_model_finish_setup(m);
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndDisabled();
        if (!can_finish) {
            char reason[96];
            tooltip_when_hovered(setup_finish_blocker(m, reason, sizeof reason), true);
        }
    } else if (m->setup.build_required && can_finish && m->exit_action != kExitRelaunch) {
        launcher_model_finish_setup(m);
        ImGui::CloseCurrentPopup();
    }
    if (needs_regen && !confirm_only) {
        same_line();
        const char* blocker = launcher_model_setup_bios_regen_blocker(m);
        ImGui::BeginDisabled(blocker != nullptr);
        if (ImGui::Button("Generate & rebuild", ImVec2(220, 34))) launcher_model_setup_start_bios_regen(m);
        ImGui::EndDisabled();
        tooltip_when_hovered(blocker, true);
        ImGui::SameLine();
        if (ImGui::Button("Use OpenBIOS", ImVec2(130, 34))) launcher_model_request_bios_path(m, "");
        tooltip_when_hovered("Play now with the bundled OpenBIOS (no rebuild).", false);
    }
    same_line();
    if (ImGui::Button("Quit", ImVec2(100, 34))) m->exit_action = kExitQuit;
}

} // namespace

int setup_console_kind(const char* subtitle) {
    if (subtitle == nullptr || subtitle[0] == '\0') return kSetupKindGeneric;
    if (contains_ci(subtitle, "disc")) return kSetupKindDisc;
    if (contains_ci(subtitle, "tova")) return kSetupKindTova;
    if (contains_ci(subtitle, "skesto")) return kSetupKindSkesto;
    return kSetupKindGeneric;
}

const char* setup_finish_blocker(const LauncherModel* m, char* out, int out_size) {
    if (m == nullptr || out == nullptr || out_size <= 0) return nullptr;
    if (!m->media_chosen) {
        std::snprintf(out, static_cast<size_t>(out_size), "Select a %s first", noun(m));
        return out;
    }
    if (m->job_running) return "Wait for the current job to finish";
    if (m->bios_in_use) {
        if (m->bios_needs_regen) return "Generate & rebuild with this BIOS first, or switch to OpenBIOS";
        if (!m->bios_verified) return "BIOS check required";
    }
    if (is_disc_profile(m) && m->netplay_enabled && !m->disc_compatible) return "Disc mount / track layout not accepted";
    if (std::strcmp(m->rom_size_text, "--") == 0) {
        std::snprintf(out, static_cast<size_t>(out_size), "Select a %s first", noun(m));
        return out;
    }
    return nullptr;
}

void draw_setup_wizard_modal(LauncherModel* model, const LauncherTheme& theme) {
    if (model == nullptr) return;
    LauncherModel* m = model;
    if (!m->setup_wizard_offered) return;
    // A popup the model closed (a finished job, a wizard closed by an operation) is still open in the UI
    // until it is begun once more and closed; an open modal that is never drawn would block every page.
    const bool progress_shown = ImGui::IsPopupOpen(kSetupProgressPopup);
    const bool wizard_shown = ImGui::IsPopupOpen(kPopup);
    if (!m->wizard_open && !m->job_running && !progress_shown && !wizard_shown) return;
    launcher_model_poll_prepare_disc(m);
    if (m->job_running || progress_shown) {
        draw_setup_progress_modal(m, theme);
        if (m->job_running) return;
    }
    if (!m->wizard_open) {
        if (wizard_shown && ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_NoMove)) {
            ImGui::CloseCurrentPopup();
            ImGui::EndPopup();
        }
        return;
    }
    if (!ImGui::IsPopupOpen(kPopup)) ImGui::OpenPopup(kPopup);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const bool browsing = builtin_picker_open() && builtin_picker_in_wizard();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(ImVec2(browsing ? 720.0f : 640.0f, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSizeConstraints(ImVec2(520, 0), ImVec2(FLT_MAX, 0.92f * viewport->Size.y));
    if (!ImGui::BeginPopupModal(kPopup, nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize)) return;
    ImGui::PushTextWrapPos(0.0f);
    if (browsing) {
        draw_builtin_rom_picker_contents(m, theme, false);
    } else if (m->setup.toolchain_step && m->wizard_step == 0) {
        draw_toolchain_step(m, theme);
    } else {
        draw_media_step(m, theme, setup_console_kind(m->system_name));
    }
    ImGui::PopTextWrapPos();
    ImGui::EndPopup();
}

} // namespace tovaquarn
