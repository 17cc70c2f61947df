// The list of the game subsystems' registration arrays.
#include "game/game_routines.h"

#include "game/camera/camera.h"
#include "game/collision/collision.h"
#include "game/destructible_terrain/destructible_terrain.h"
#include "game/event_music/event_music.h"
#include "game/hud/hud.h"
#include "game/in_game/in_game.h"
#include "game/music/music.h"
#include "game/palette_effects/palette_effects.h"
#include "game/parasites/parasites.h"
#include "game/player_collision/player_collision.h"
#include "game/player_graphics/player_graphics.h"
#include "game/player_physics/player_physics.h"
#include "game/player_pose/player_pose.h"
#include "game/player_poses/player_poses.h"
#include "game/player_poses_special/player_poses_special.h"
#include "game/projectile_hits/projectile_hits.h"
#include "game/projectiles/projectiles.h"
#include "game/room_effects/room_effects.h"
#include "game/rooms/rooms.h"
#include "game/screen_fades/screen_fades.h"
#include "game/runtime_library/runtime_library.h"
#include "game/scanline_effects/scanline_effects.h"
#include "game/sound_control/sound_control.h"
#include "game/sound_driver/sound_driver.h"
#include "game/sprite_engine/sprite_engine.h"
#include "game/sprite_paths/sprite_paths.h"
#include "game/sprite_util_contact/sprite_util_contact.h"
#include "game/sprite_util_state/sprite_util_state.h"
#include "game/story_events/story_events.h"
#include "game/system_core/system_core.h"
#include "game/text_engine/text_engine.h"
#include "game/tile_animation/tile_animation.h"
#include "game/tilemap_streaming/tilemap_streaming.h"
#include "game/weapon_hits/weapon_hits.h"

namespace tovaquarn::game {

std::vector<std::span<const GuestRoutine>> game_routine_arrays() {
    return {system_core_routines(), runtime_library_routines(), in_game_routines(), rooms_routines(),
            tilemap_streaming_routines(), camera_routines(), tile_animation_routines(),
            collision_routines(), destructible_terrain_routines(), sprite_engine_routines(),
            sprite_util_contact_routines(), sprite_util_state_routines(), sprite_paths_routines(),
            player_physics_routines(), player_poses_routines(), player_poses_special_routines(),
            projectile_hits_routines(), player_pose_routines(), player_collision_routines(),
            projectiles_routines(), player_graphics_routines(), weapon_hits_routines(), hud_routines(),
            story_events_routines(), parasites_routines(), room_effects_routines(),
            palette_effects_routines(), screen_fades_routines(), scanline_effects_routines(),
            music_routines(), sound_driver_routines(), sound_control_routines(), event_music_routines(),
            text_engine_routines()};

}

std::vector<std::span<const ChosenWord>> game_chosen_word_arrays() {
    return {tilemap_streaming_chosen_words(), camera_chosen_words(), destructible_terrain_chosen_words(),
            sprite_util_contact_chosen_words(), player_physics_chosen_words(), player_poses_chosen_words(),
            player_poses_special_chosen_words(), player_graphics_chosen_words(), parasites_chosen_words(),
            room_effects_chosen_words(), palette_effects_chosen_words(), screen_fades_chosen_words(),
            scanline_effects_chosen_words(), music_chosen_words(), sound_driver_chosen_words(),
            sound_control_chosen_words(), event_music_chosen_words(), text_engine_chosen_words()};
}

void register_game_routines() {
    for (std::span<const GuestRoutine> routines : game_routine_arrays()) register_guest_routines(routines);
}

}  // namespace tovaquarn::game
