// The save panel with its battery-save and password rows and the disc console's memory-card cards, and the
// cartridge-transfer accessory panel with its per-port cards and kind picker.
#include "launcher/screens/save_panels.h"

#include "launcher/launcher_model_accessories.h"
#include "launcher/launcher_text.h"
#include "launcher/screens/pick.h"
#include "launcher/screens/widgets.h"

#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace tovaquarn {

LauncherTexture g_memcard{}, g_rpak{}, g_cart[5]{};
bool g_save_fill_h = false;

namespace {

// Password row state: being edited, and the text being edited. Kept for the process; one row exists.
bool s_pw_editing = false;
char s_pw_buf[128];

constexpr float kButtonW = 84;
constexpr float kButtonH = 30;
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// The cartridge-transfer report the host fills per port (152 bytes, fields in this order).
struct RpakCartInfo {
    int32_t host_use;
    char title[96];
    char save_description[32];
    char cart_id[16];
    int32_t cart_kind; // 1..4 select the red, blue, yellow and green icon
};
static_assert(sizeof(RpakCartInfo) == 152, "the report is 152 bytes");

// One accessory kind of a port: its id, label and card body (null for none).
struct PakKind {
    int32_t kind;
    const char* label;
    void (*body)(LauncherModel*, const LauncherTheme&, int);
};
const PakKind kPakKinds[] = {{0, "None", nullptr}, {1, "Rpak", pak_body_transfer}};

bool texture_ok(const LauncherTexture& t) { return t.id != 0 && t.width > 0 && t.height > 0; }

ImTextureID tex_id(const LauncherTexture& t) { return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(t.id)); }

const char* file_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* last = slash > back ? slash : back;
    return last != nullptr ? last + 1 : path;
}

// Size of the save file in bytes, or -1 when there is none (empty path or it does not open).
long long save_size(const char* path) {
    if (path == nullptr || path[0] == '\0') return -1;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return -1;
    return static_cast<long long>(in.tellg());
}

float imgui_text_width(const char* text) { return ImGui::CalcTextSize(text).x; }

int pak_kind_of(const LauncherModel* model, int port) { return launcher_model_rpak_enabled(model, port) ? 1 : 0; }

// A bordered child that takes the height its content had in the previous frame (the UI library's children
// cannot size themselves to their content); the height is kept in the window's state storage.
void begin_growing_child(const char* id, float width, bool border, ImGuiWindowFlags flags = 0) {
    const ImGuiID key = ImGui::GetID(id);
    const float last = ImGui::GetStateStorage()->GetFloat(key, 0.0f);
    ImGui::BeginChild(id, ImVec2(width, last > 0 ? last : ImGui::GetFrameHeightWithSpacing() * 3), border, flags);
}

void end_growing_child(const char* id_in_parent_scope) {
    const float height = ImGui::GetCursorPosY() + ImGui::GetScrollY() + ImGui::GetStyle().WindowPadding.y -
                         ImGui::GetStyle().ItemSpacing.y;
    ImGui::EndChild();
    ImGui::GetStateStorage()->SetFloat(ImGui::GetID(id_in_parent_scope), height);
}

void draw_password_row(LauncherModel* m, const LauncherTheme& t) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Password"));
    ImGui::SameLine(0, t.pad);
    if (s_pw_editing) {
        const float width = std::max(80.0f, ImGui::GetContentRegionAvail().x - 168 - 2 * t.gap_s);
        ImGui::SetNextItemWidth(width);
        ImGui::InputText("##pwedit", s_pw_buf, sizeof s_pw_buf);
        ImGui::SameLine(0, t.gap_s);
        if (ImGui::Button(launcher_i18n_text("Save"), ImVec2(kButtonW, kButtonH))) {
            launcher_model_password_commit(m, s_pw_buf);
            s_pw_editing = false;
        }
        ImGui::SameLine(0, t.gap_s);
        if (ImGui::Button(launcher_i18n_text("Cancel"), ImVec2(kButtonW, kButtonH))) s_pw_editing = false;
        return;
    }
    if (m->password_text[0] != '\0')
        ImGui::TextUnformatted(m->password_text);
    else
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("(Not set)"));
    ImGui::SameLine(ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX() - kButtonW);
    if (ImGui::Button(launcher_i18n_text("Edit"), ImVec2(kButtonW, kButtonH))) {
        launcher_copy_text(s_pw_buf, m->password_text);
        s_pw_editing = true;
    }
}

} // namespace

int launcher_save_kind(const LauncherModel* model) {
    if (model == nullptr || model->profile == nullptr) return 0;
    return model->profile->id != nullptr && std::strcmp(model->profile->id, "disc") == 0 ? 2 : 1;
}

bool panel_save_available(const LauncherModel* model) {
    const int kind = launcher_save_kind(model);
    return kind == 2 || (kind == 1 && model->has_save_path);
}

bool panel_rpak_available(const LauncherModel* model) {
    const int ports = launcher_model_pak_ports(model);
    for (int p = 0; p < ports; ++p)
        if (kPakKinds[pak_kind_of(model, p)].body != nullptr) return true;
    return false;
}

void save_name_fit(const char* name, float room, float (*text_width)(const char*), char* out, size_t out_size) {
    launcher_copy_text(out, out_size, name);
    if (room <= 0 || text_width(name) <= room) return;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 1; i < length; ++i) {
        std::snprintf(out, out_size, "%.*s%s", length - i, name, kEllipsis);
        if (text_width(out) <= room) return;
    }
    launcher_copy_text(out, out_size, kEllipsis);
}

void draw_save_row(LauncherModel* m, const LauncherTheme& t) {
    const bool password = m->password_text_path != nullptr || m->password_save_path != nullptr;
    if (password) {
        draw_password_row(m, t);
        if (!m->has_save_path) return;
        ImGui::Dummy(ImVec2(0, 4));
    }
    if (!m->has_save_path) return;
    const long long size = save_size(m->save_path);
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Save"));
    ImGui::SameLine(76);
    if (size < 0) {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("no save yet"));
    } else {
        const float room = ImGui::GetContentRegionAvail().x - (t.gap_s + 168) - t.gap;
        char shown[128];
        save_name_fit(file_part(m->save_path), room, imgui_text_width, shown, sizeof shown);
        ImGui::TextUnformatted(shown);
    }
    ImGui::SameLine(ImGui::GetContentRegionAvail().x + ImGui::GetCursorPosX() - 168 - t.gap_s);
    if (ImGui::Button("Import", ImVec2(kButtonW, kButtonH))) {
        ui_pick_file(m, "Import SRAM save", {"*.srm", "*.sav"}, "Battery save (.srm .sav)", [m](const char* path) {
            if (path != nullptr) launcher_model_import_sram(m, path);
        });
    }
    ImGui::SameLine(0, t.gap_s);
    ImGui::BeginDisabled(size < 0);
    if (ImGui::Button(launcher_i18n_text("Clear"), ImVec2(kButtonW, kButtonH))) launcher_model_clear_sram(m);
    ImGui::EndDisabled();
}

void draw_memcard_slot(LauncherModel* m, const LauncherTheme& t, int slot) {
    if (slot < 0 || slot > 1) return;
    ImGui::PushID(slot);
    const ImVec2 start = ImGui::GetCursorPos();
    const float avail_w = ImGui::GetContentRegionAvail().x;
    const float avail_h = ImGui::GetContentRegionAvail().y;
    const bool inserted = m->settings.memcard_inserted[slot] != 0;
    const uint16_t mask = launcher_model_memcard_blocks_used(m, slot);
    int used = 0;
    for (int b = 0; b < 15; ++b) used += (mask >> b) & 1;

    float pic_h = 108, pic_w = 108.0f * 37.0f / 41.0f;
    if (g_save_fill_h) {
        pic_h = std::min(avail_w * 0.5f * 1.1081082f, avail_h - 110);
        if (pic_h < 92) {
            pic_h = 92;
            pic_w = 83.02f;
        } else {
            pic_h = std::min(pic_h, 200.0f);
            pic_w = pic_h * 37.0f / 41.0f;
        }
    }
    if (texture_ok(g_memcard))
        ImGui::Image(tex_id(g_memcard), ImVec2(pic_h * static_cast<float>(g_memcard.width) /
                                                   static_cast<float>(g_memcard.height), pic_h));
    else
        ImGui::Dummy(ImVec2(pic_w, pic_h));

    const float x1 = start.x + pic_w + 14;
    ImGui::SetCursorPos(ImVec2(x1, start.y));
    bool box = inserted;
    if (ImGui::Checkbox(launcher_i18n_text("Enabled"), &box)) launcher_model_toggle_memcard(m, slot);
    char name[40];
    const char* path = m->settings.memcard_path[slot];
    const char* part = file_part(path);
    if (part[0] == '\0')
        std::snprintf(name, sizeof name, "%s %d", launcher_i18n_text("Memory Card"), slot + 1);
    else
        launcher_copy_text(name, part);
    ImGui::SetCursorPos(ImVec2(x1, start.y + ImGui::GetFrameHeight() + 10));
    ImGui::TextColored(im(inserted ? t.accent : t.text_dim), "%s", name);
    ImGui::SetCursorPos(ImVec2(x1, start.y + ImGui::GetFrameHeight() + 10 + ImGui::GetTextLineHeight() + 6));
    ImGui::TextColored(im(t.text_dim), "%d / 15", used);

    ImGui::SetCursorPos(ImVec2(start.x, start.y + pic_h + 14));
    ImGui::PushStyleVar(ImGuiStyleVar_Alpha, ImGui::GetStyle().Alpha * (inserted ? 1.0f : 0.4f));
    const float cell = std::min(18.0f, (ImGui::GetContentRegionAvail().x - 56) / 15);
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (int i = 0; i < 15; ++i) {
        const ImVec2 a(origin.x + static_cast<float>(i) * (cell + 4), origin.y);
        const ImVec2 b(a.x + cell, a.y + cell);
        dl->AddRectFilled(a, b, im_u32(((mask >> i) & 1) ? t.accent : t.control), 3);
        dl->AddRect(a, b, im_u32(t.border), 3, 0, 1);
    }
    ImGui::Dummy(ImVec2(15 * cell + 56, std::max(cell, 1.0f)));
    ImGui::Dummy(ImVec2(0, g_save_fill_h ? std::max(16.0f, ImGui::GetContentRegionAvail().y - 32) : 16));
    const float bw = (ImGui::GetContentRegionAvail().x - t.gap_s) / 2;
    if (ImGui::Button(launcher_i18n_text("Browse"), ImVec2(bw, 32))) {
        ui_pick_file(m, "Select memory card image", {"*.mcd", "*.mcr", "*.mc"}, "PS1 memory card (.mcd .mcr .mc)",
                     [m, slot](const char* chosen) {
                         if (chosen != nullptr) launcher_model_set_memcard_path(m, slot, chosen);
                     });
    }
    ImGui::SameLine(0, t.gap_s);
    if (ImGui::Button(launcher_i18n_text("New"), ImVec2(bw, 32))) {
        PickRequest request;
        request.kind = 1;
        request.title = "Create new memory card";
        request.patterns = {"*.mcd", "*.mcr", "*.mc"};
        request.filter_label = "PS1 memory card (.mcd)";
        request.on_done = [m, slot](const char* chosen) {
            if (chosen != nullptr) launcher_model_new_memcard(m, slot, chosen);
        };
        ui_pick(m, std::move(request));
    }
    ImGui::PopStyleVar();
    ImGui::PopID();
}

void panel_save_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    if (launcher_save_kind(m) != 2) {
        begin_growing_child("save", 0, true);
        eyebrow_tracked(launcher_i18n_text("SAVES"));
        draw_save_row(m, t);
        end_growing_child("save");
        g_save_fill_h = false;
        return;
    }
    const int n = 2; // the disc console has two card slots
    const float s = t.gap_s;
    const float avail = ImGui::GetContentRegionAvail().x;
    float card_w = 300;
    int columns = 2;
    if (std::min(n, std::max(1, static_cast<int>((avail + s) / (s + 300)))) == 1) {
        card_w = std::min(avail, 300.0f);
        columns = std::min(n, std::max(1, static_cast<int>((avail + s) / (s + card_w))));
    }
    const bool fill = g_save_fill_h && ImGui::GetContentRegionAvail().y > 180;
    g_save_fill_h = fill;
    const float avail_h = ImGui::GetContentRegionAvail().y;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    for (int slot = 0; slot < n; ++slot) {
        if (slot > 0) {
            if (columns == 2)
                ImGui::SameLine(0, s);
            else
                ImGui::Dummy(ImVec2(0, s));
        }
        char outer[16], card[16];
        std::snprintf(outer, sizeof outer, "mcc%d", slot);
        std::snprintf(card, sizeof card, "mcp%d", slot);
        if (fill) {
            ImGui::BeginChild(outer, ImVec2(card_w, avail_h), false);
            ImGui::BeginChild(card, ImVec2(card_w, 0), true,
                              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
            draw_memcard_slot(m, t, slot);
            ImGui::EndChild();
            ImGui::EndChild();
        } else {
            begin_growing_child(outer, card_w, false);
            begin_growing_child(card, card_w, true);
            draw_memcard_slot(m, t, slot);
            end_growing_child(card);
            end_growing_child(outer);
        }
    }
    ImGui::PopStyleColor();
    g_save_fill_h = false;
}

void pak_body_transfer(LauncherModel* m, const LauncherTheme& t, int port) {
    if (port < 0 || port > 3) return;
    const ImVec2 start = ImGui::GetCursorPos();
    const float d = std::min(ImGui::GetContentRegionAvail().x, 420.0f);
    const float b = std::max(80.0f, d - 100);
    const float x1 = start.x + 100;
    const char* rom = m->settings.rpak_rom[port];
    const bool has_cart = rom[0] != '\0';
    RpakCartInfo info{};
    std::memcpy(&info, m->rpak_info[port], sizeof info);
    info.title[sizeof info.title - 1] = '\0';
    info.save_description[sizeof info.save_description - 1] = '\0';
    info.cart_id[sizeof info.cart_id - 1] = '\0';
    const bool valid = m->rpak_inspected[port] != 0;

    image_fit(g_rpak, 88, 112);
    ImGui::SetCursorPos(ImVec2(x1, start.y));
    const int icon = has_cart && valid && info.cart_kind >= 1 && info.cart_kind <= 4 ? info.cart_kind : 0;
    image_fit(g_cart[icon], 28, 28);

    char line[160];
    ImGui::SetCursorPos(ImVec2(x1 + 32, start.y + 2));
    if (has_cart) {
        elide_left(valid && info.title[0] != '\0' ? info.title : file_part(rom), b - 32, line, sizeof line);
        ImGui::TextColored(im(t.text), "%s", line);
    } else {
        ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Empty"));
    }
    ImGui::SetCursorPos(ImVec2(x1 + 32, start.y + 2 + ImGui::GetTextLineHeight() + 4));
    char second[160];
    if (has_cart && valid && info.save_description[0] != '\0') {
        if (info.cart_id[0] != '\0')
            std::snprintf(second, sizeof second, "%s  \xC2\xB7  ID %s", info.save_description, info.cart_id);
        else
            launcher_copy_text(second, info.save_description);
    } else {
        launcher_copy_text(second, launcher_i18n_text(has_cart ? "No save data" : "No cartridge"));
    }
    elide_left(second, b - 32, line, sizeof line);
    ImGui::TextColored(im(t.text_dim), "%s", line);

    ImGui::SetCursorPos(ImVec2(x1, start.y + 48));
    if (ImGui::Button(launcher_i18n_text(has_cart ? "Change cartridge..." : "Insert cartridge..."), ImVec2(b, 28))) {
        ui_pick_file(m, "Select Lumbo cartridge", {"*.lumbo", "*.lumboc"}, "Lumbo cartridge (.lumbo .lumboc)",
                     [m, port](const char* chosen) {
                         if (chosen != nullptr) launcher_model_set_rpak_rom(m, port, chosen);
                     });
    }
    if (!has_cart) {
        ImGui::SetCursorPos(ImVec2(start.x, start.y + 122));
        return;
    }
    ImGui::SetCursorPos(ImVec2(x1, start.y + 80));
    if (ImGui::Button(launcher_i18n_text("Remove"), ImVec2(b, 26))) {
        launcher_model_clear_rpak(m, port);
        // Keep the (now empty) accessory plugged in when it was on only because of the cartridge.
        if (!launcher_model_rpak_enabled(m, port)) launcher_model_toggle_rpak(m, port);
    }
    ImGui::SetCursorPos(ImVec2(start.x, start.y + 122));
    ImGui::TextColored(im(t.text_dim), "%s", launcher_i18n_text("Battery save"));
    const char* save = m->settings.rpak_save[port];
    elide_left(save[0] != '\0' ? file_part(save) : "Default (runtime chooses)", d, line, sizeof line);
    ImGui::TextUnformatted(line);
    const float bw = (d - t.gap_s) / 2;
    if (ImGui::Button(launcher_i18n_text("Browse save..."), ImVec2(bw, 26))) {
        ui_pick_file(m, "Select battery save", {"*.srm"}, "Lumbo battery save (.srm)", [m, port](const char* chosen) {
            if (chosen != nullptr) launcher_model_set_rpak_save(m, port, chosen);
        });
    }
    ImGui::SameLine(0, t.gap_s);
    if (ImGui::Button(launcher_i18n_text("Use default"), ImVec2(bw, 26))) launcher_model_set_rpak_save(m, port, "");
}

void panel_rpak_draw(LauncherModel* m, const LauncherTheme* tp) {
    const LauncherTheme& t = *tp;
    const int ports = launcher_model_pak_ports(m);
    if (ports < 1) return;
    int on[4];
    int count = 0;
    for (int p = 0; p < ports && count < 4; ++p)
        if (kPakKinds[pak_kind_of(m, p)].body != nullptr) on[count++] = p;
    if (count == 0) return;
    const float g = t.gap;
    const float avail = ImGui::GetContentRegionAvail().x;
    const int k = std::min(count, std::max(1, static_cast<int>((g + avail) / (300 + g))));
    float w = (avail - static_cast<float>(k - 1) * g) / static_cast<float>(k);
    if (w < 1) w = avail;
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4(0, 0, 0, 0));
    for (int i = 0; i < count; ++i) {
        const int port = on[i];
        if (i > 0) {
            if (i % k != 0)
                ImGui::SameLine(0, g);
            else
                ImGui::Dummy(ImVec2(0, g));
        }
        char outer[16], card[16];
        std::snprintf(outer, sizeof outer, "pk%d", port);
        std::snprintf(card, sizeof card, "pak%d", port);
        begin_growing_child(outer, w, false);
        begin_growing_child(card, w, true);
        ImGui::PushID(port);
        const PakKind& kind = kPakKinds[pak_kind_of(m, port)];
        char caption[48];
        std::snprintf(caption, sizeof caption, "%s %d - %s", "PLAYER", port + 1, kind.label);
        for (char* c = caption; *c != '\0'; ++c)
            if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
        eyebrow_tracked(caption);
        kind.body(m, t, port);
        ImGui::PopID();
        end_growing_child(card);
        end_growing_child(outer);
    }
    ImGui::PopStyleColor();
}

void pak_kind_picker(LauncherModel* m, int port, float width) {
    ImGui::PushID("pak");
    const int current = pak_kind_of(m, port);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##pakkind", kPakKinds[current].label)) {
        for (const PakKind& kind : kPakKinds) {
            if (ImGui::Selectable(kind.label, kind.kind == current) && kind.kind != current)
                launcher_model_toggle_rpak(m, port);
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

} // namespace tovaquarn
