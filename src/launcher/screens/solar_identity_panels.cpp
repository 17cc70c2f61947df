// The solar sensor panel (light source, fixed level, postal code, country, full-sun irradiance) and the
// online identity panel (player name). Both panels are bordered children that grow with their content.
#include "launcher/screens/solar_identity_panels.h"

#include "launcher/launcher_model_solar.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace tovaquarn {
namespace {

// Edit state of the postal-code and country rows; process-wide, kept when the page is left.
bool s_zip_editing = false;
char s_zip_buf[16];
bool s_cc_editing = false;
char s_cc_buf[8];

// Heights of the panels' content in the last frame (the UI library's children cannot size themselves to
// their content, so each panel is drawn at the height its content took one frame earlier).
float g_solar_height = 0;
float g_identity_height = 0;

void begin_growing_child(const char* id, float last_height) {
    const float first_guess = ImGui::GetFrameHeightWithSpacing() * 2;
    ImGui::BeginChild(id, ImVec2(0, last_height > 0 ? last_height : first_guess), true);
}

void end_growing_child(float* last_height) {
    *last_height = ImGui::GetCursorPosY() + ImGui::GetScrollY() + ImGui::GetStyle().WindowPadding.y -
                   ImGui::GetStyle().ItemSpacing.y;
    ImGui::EndChild();
}

void dim_label(const char* label) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(g_th->text_dim), "%s", launcher_i18n_text(label));
}

void tooltip_now(const char* text) {
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", launcher_i18n_text(text));
}

// One text row of the live source: shows the value with "Edit", or a field with "Save" and "Cancel".
struct EditRow {
    const char* label;
    const char* field_id;
    const char* save_id;
    const char* cancel_id;
    const char* edit_id;
    float min_field_width;
    const char* empty_text;
    void (*store)(LauncherModel*, const char*);
};

void draw_edit_row(LauncherModel* m, const EditRow& row, const char* value, bool* editing, char* buf, int buf_size) {
    const LauncherTheme& t = *g_th;
    const float right = ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX();
    dim_label(row.label);
    ImGui::SameLine(0, t.gap);
    if (*editing) {
        ImGui::SetNextItemWidth(std::max(row.min_field_width, ImGui::GetContentRegionAvail().x - 156 - 2 * t.gap_s));
        const bool enter = ImGui::InputText(row.field_id, buf, static_cast<size_t>(buf_size),
                                            ImGuiInputTextFlags_EnterReturnsTrue);
        bool save = false;
        if (!enter) {
            ImGui::SameLine(0, t.gap_s);
            save = ImGui::Button(launcher_i18n_text(row.save_id), ImVec2(78, 30));
        }
        ImGui::SameLine(0, t.gap_s);
        const bool cancel = ImGui::Button(launcher_i18n_text(row.cancel_id), ImVec2(78, 30));
        if (enter || save) {
            row.store(m, buf);
            *editing = false;
        } else if (cancel) {
            *editing = false;
        }
        return;
    }
    if (value[0] != '\0') ImGui::TextColored(im(t.text), "%s", value);
    else ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text(row.empty_text));
    ImGui::SameLine(right - 78);
    if (ImGui::Button(launcher_i18n_text(row.edit_id), ImVec2(78, 30))) {
        launcher_copy_text(buf, static_cast<size_t>(buf_size), value);
        *editing = true;
    }
}

} // namespace

bool panel_solar_available(const LauncherModel* model) {
    return model != nullptr && model->solar_sensor != 0;
}

bool panel_identity_available(const LauncherModel* model) {
    return model != nullptr && model->identity_offered != 0;
}

const char* solar_source_caption(const char* label, bool selected, char* out, int out_size) {
    std::snprintf(out, static_cast<size_t>(out_size), selected ? "%s \xE2\x9C\x93" : "%s", label);
    return out;
}

int solar_full_sun_shown(int stored) {
    return stored <= 0 ? 900 : stored;
}

void panel_solar_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    QuarnLauncherCSettings& s = m->settings;
    begin_growing_child("solar", g_solar_height);
    eyebrow_tracked(launcher_i18n_text("SOLAR SENSOR"));

    const float right = ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX();
    dim_label("Light source");
    ImGui::SameLine(right - 192 - t.gap_s);
    char caption[64];
    char id[80];
    // The "###" part keeps each button's identity while its check mark comes and goes.
    solar_source_caption(launcher_i18n_text("Live"), s.solar_source == 0, caption, sizeof caption);
    std::snprintf(id, sizeof id, "%s###solar_live", caption);
    if (ImGui::Button(id, ImVec2(96, 28))) launcher_model_set_solar_source(m, 0);
    tooltip_now("Read the current sunlight where you are.");
    ImGui::SameLine(0, t.gap_s);
    solar_source_caption(launcher_i18n_text("Fixed"), s.solar_source == 1, caption, sizeof caption);
    std::snprintf(id, sizeof id, "%s###solar_fixed", caption);
    if (ImGui::Button(id, ImVec2(96, 28))) launcher_model_set_solar_source(m, 1);
    tooltip_now("Hold a chosen level. Makes no network request.");
    ImGui::Dummy(ImVec2(0, 4));

    if (s.solar_source == 1) {
        const float level_right = ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX();
        dim_label("Level");
        ImGui::SameLine(level_right - 200);
        ImGui::SetNextItemWidth(200);
        int level = s.solar_manual_step;
        if (ImGui::SliderInt("##solarlevel", &level, 0, 8, "%d / 8")) launcher_model_set_solar_manual_step(m, level);
    } else {
        static const EditRow kZip{"Postal code", "##solarzip", "Save", "Cancel", "Edit", 80,
                                  "(not set \xE2\x80\x94 sensor stays dark)", launcher_model_set_solar_zip};
        static const EditRow kCountry{"Country", "##solarcc", "Save##cc", "Cancel##cc", "Edit##cc", 60, "us",
                                      launcher_model_set_solar_country};
        draw_edit_row(m, kZip, s.solar_zip, &s_zip_editing, s_zip_buf, sizeof s_zip_buf);
        ImGui::Dummy(ImVec2(0, 4));
        draw_edit_row(m, kCountry, s.solar_country, &s_cc_editing, s_cc_buf, sizeof s_cc_buf);
        ImGui::Dummy(ImVec2(0, 4));
        const float sun_right = ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX();
        dim_label("Full sun");
        ImGui::SameLine(sun_right - 200);
        ImGui::SetNextItemWidth(200);
        int full_sun = solar_full_sun_shown(s.solar_full_sun);
        if (ImGui::SliderInt("##solarfullsun", &full_sun, 300, 1200, "%d W/m\xC2\xB2"))
            launcher_model_set_solar_full_sun(m, full_sun);
        tooltip_now("Irradiance that reads as a full gauge. Lower it in winter or at high latitude.");
    }
    end_growing_child(&g_solar_height);
}

void panel_identity_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    begin_growing_child("identity", g_identity_height);
    eyebrow_tracked(launcher_i18n_text("ONLINE"));
    ImGui::TextUnformatted(launcher_i18n_text("Player name"));
    ImGui::SetNextItemWidth(-FLT_MIN);
    ImGui::InputTextWithHint("##identity_name", launcher_i18n_text("console default"), m->settings.player_name,
                             sizeof m->settings.player_name);
    tooltip_now("The name other players see online (the console nickname). Leave empty for the default.");
    if (m->identity_note != nullptr && m->identity_note[0] != '\0') {
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PushStyleColor(ImGuiCol_Text, im(t.text_dim));
        ImGui::TextWrapped("%s", m->identity_note);
        ImGui::PopStyleColor();
    }
    end_growing_child(&g_identity_height);
}

} // namespace tovaquarn
