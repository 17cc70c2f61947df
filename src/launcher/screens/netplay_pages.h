// The netplay pages and prompts (mode page, sign-in, lobby browser, lobby room, player menu and report),
// the page routing rule they share and their footer and header controls. All talk only to the host table.
#pragma once

#include "launcher/launcher_model.h"
#include "launcher/screens/launcher_theme.h"
#include "launcher/screens/netplay_state.h"

#include <imgui.h>

namespace tovaquarn {

// The lobby room's match settings were pulled from the host since the room was entered.
extern bool g_lobby_settings_synced;

// Mode page (view 8) and its prompts.
void draw_netplay_mode_page(LauncherModel* model, const LauncherTheme& theme);
// A 150-pixel-high clickable card; the cursor ends 164 pixels below its top. True when clicked.
bool np_mode_card(const LauncherTheme& theme, const char* id, const char* title, const char* body, float width,
                  bool accent);
void draw_netplay_player_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_netplay_host_modal(LauncherModel* model, const LauncherTheme& theme);
void draw_netplay_automatch_modal(LauncherModel* model, const LauncherTheme& theme);
// The "Your display" combo shared by the netplay pages (drawn only with two or more sizes).
void np_display_combo(LauncherModel* model);
// Saves the Player Name prompt's name (guest or account) as the Save button does; false when refused.
bool np_save_player_name(LauncherModel* model, bool signed_in);
// The Host Lobby prompt's Create step; true when the lobby was created.
bool np_create_lobby(LauncherModel* model, char* create_status, size_t status_size);

// Sign-in page (view 9) and the small online prompts.
void draw_signin_page(LauncherModel* model, const LauncherTheme& theme);
void draw_network_settings_prompt(LauncherModel* model, const LauncherTheme& theme);
void draw_join_lobby_prompt(LauncherModel* model, const LauncherTheme& theme);
void draw_join_direct_prompt(LauncherModel* model, const LauncherTheme& theme);
void draw_moderation_prompt(LauncherModel* model, const LauncherTheme& theme);
// The Join Lobby prompt's Join step with the typed password; true when joined.
bool np_join_with_password(LauncherModel* model);
// The Join Direct prompt's Join step; true when joined.
bool np_join_direct(LauncherModel* model);

// Lobby browser (view 3).
void draw_netplay(LauncherModel* model, const LauncherTheme& theme);

// Lobby room (view 7) and the widgets it shares with the browser.
void draw_lobby(LauncherModel* model, const LauncherTheme& theme);
void draw_lobby_seat_row(LauncherModel* model, const LauncherTheme& theme, const LobbySeatView& view, int row,
                         LobbySeatView* views, int view_count, bool is_host, float line_height);
void draw_chat_panel(LauncherModel* model, const LauncherTheme& theme, const ChatPanelIo& io, const char* id,
                     const char* title, const char* empty_text, const char* hint, const char* send_failure,
                     char* input, uint32_t* seen, uint8_t* refocus);
// Sends a chat line as the panel does: blanks trimmed, nothing for an empty line; 0 sent and `input` emptied.
int np_chat_send(LauncherModel* model, const ChatPanelIo& io, char* input, const char* send_failure);
// A member dragged from absolute slot `source_slot` dropped on row `row` of `target` (one of `views`): host
// moves, seat takes and swap requests by the room's rules; refusals go to the status line.
void np_drop_member(LauncherModel* model, LobbySeatView* views, int view_count, const LobbySeatView& target, int row,
                    int source_slot, bool is_host);
void np_copyable_readonly_input(const char* id, char* text, size_t capacity, const LauncherTheme& theme);
void np_draw_country_flag(const LauncherTheme& theme, const char* code);
// Upper-cases a two-letter A-Z country code into `out` (3 bytes); false for anything else.
bool np_country_code(const char* code, char* out);
// Input delay and prediction clamps of the room's match settings.
int np_clamp_input_delay(int frames);
int np_clamp_input_prediction(int frames);

// Player menu and report prompt.
void np_player_menu(LauncherModel* model, const LauncherTheme& theme, const char* id, const char* name,
                    const char* message_id);
void draw_netplay_report_modal(LauncherModel* model, const LauncherTheme& theme);
// Opens the Report Message prompt for `message_id` from `name` as the menu item does.
void np_open_report(LauncherModel* model, const char* message_id, const char* name);
// Sends the report prompt's report; true when the host took it (the prompt closes).
bool np_send_report(LauncherModel* model);
// The report reason's key and label for index 0..6 (any other index reads as 0).
const char* np_report_reason_key(int index);
const char* np_report_reason_label(int index);
// Ignore toggle (0 <-> 1) and block toggle (2 <-> 0) of the player menu.
void np_toggle_ignore(const char* id, const char* name);
void np_toggle_block(const char* id, const char* name);

// Routing: the in-lobby rule (before the body), the netplay page bodies, prompts, header and footer parts.
void np_sync_pages(LauncherModel* model);
// Draws the body of views 3, 7, 8 and 9; false for any other view.
bool draw_netplay_body(LauncherModel* model, const LauncherTheme& theme);
// The netplay prompts in their drawing order (Player Name to Report Message).
void draw_netplay_prompts(LauncherModel* model, const LauncherTheme& theme);
// The header's page controls of views 3, 7, 8 and 9 (name button, back button, "LOBBY" caption) with the
// content's right edge `right` and the header's top `top`; false for any other view.
bool draw_netplay_header(LauncherModel* model, const LauncherTheme& theme, float right, float top);
// The footer's netplay part with its left edge `x0`, control row `yf` and width `width`: the whole footer of
// views 3, 7 and 8 (true), or the NETPLAY button of views 0..2 (not under resume, whose second action is
// QUIT GAME) before the local footer goes on (false).
bool draw_netplay_footer(LauncherModel* model, const LauncherTheme& theme, float x0, float yf, float width);
// The lobby start: match settings from the highest ping, then start_match; the footer's host PLAY.
void np_start_match(LauncherModel* model);
// Input delay for the highest ping (ms) with rollback on or off.
int np_auto_input_delay(int ping_ms, bool rollback);

// A modal prompt opened while `open` is set, centred when it appears; true while its body should be drawn.
bool np_begin_prompt(const char* name, bool open, float width);
// The display form of `text` (emoji as sprite characters) in `out` of `size` bytes; returns `out`.
const char* np_shown(const char* text, char* out, size_t size);
// Wrapped text in a colour.
void np_wrapped(const ThemeColor& colour, const char* text, float wrap_width);

} // namespace tovaquarn
