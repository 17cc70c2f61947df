// Game-controller polling over SDL's game-controller API with an eight-slot table of open controllers.
#include "launcher/launcher_input.h"

#include "launcher/launcher_text.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tovaquarn {
namespace {

struct OpenController {
    int32_t instance_id;
    SDL_GameController* handle; // null: the slot is free
    int gyro_enabled;
};

OpenController g_open_controllers[kLauncherMaxGamepads] = {};

constexpr int kButtonCount = 21;
constexpr int kAxisCount = 6;
constexpr int kRestLimit = 7999;

OpenController* find_slot(int32_t instance_id) {
    for (OpenController& slot : g_open_controllers) {
        if (slot.handle != nullptr && slot.instance_id == instance_id) return &slot;
    }
    return nullptr;
}

void close_slot(OpenController& slot) {
    if (slot.handle == nullptr) return;
    if (slot.gyro_enabled) SDL_GameControllerSetSensorEnabled(slot.handle, SDL_SENSOR_GYRO, SDL_FALSE);
    SDL_GameControllerClose(slot.handle);
    slot = OpenController{};
}

OpenController* open_slot(int device_index, int32_t instance_id, const LauncherGamepadInfo& info) {
    for (OpenController& slot : g_open_controllers) {
        if (slot.handle != nullptr) continue;
        slot.handle = SDL_GameControllerOpen(device_index);
        if (slot.handle == nullptr) return nullptr;
        slot.instance_id = instance_id;
        slot.gyro_enabled = 0;
        char* mapping = SDL_GameControllerMapping(slot.handle);
        std::fprintf(stderr, "[launcher] gamepad opened: id=%u name=\"%s\" guid=%s mapping=\"%s\"\n",
                     static_cast<unsigned>(instance_id), info.name[0] != '\0' ? info.name : "Gamepad",
                     info.guid[0] != '\0' ? info.guid : "unknown", mapping != nullptr ? mapping : "");
        SDL_free(mapping);
        return &slot;
    }
    return nullptr;
}

void update_gyro(OpenController& slot, bool wanted, LauncherGamepadInfo& info) {
    if (wanted) {
        if (!slot.gyro_enabled && SDL_GameControllerHasSensor(slot.handle, SDL_SENSOR_GYRO) &&
            SDL_GameControllerSetSensorEnabled(slot.handle, SDL_SENSOR_GYRO, SDL_TRUE) == 0) {
            slot.gyro_enabled = 1;
        }
        float values[3] = {};
        if (slot.gyro_enabled && SDL_GameControllerGetSensorData(slot.handle, SDL_SENSOR_GYRO, values, 3) == 0) {
            info.gyro_present = 1;
            info.gyro = values[2];
        }
    } else if (slot.gyro_enabled) {
        SDL_GameControllerSetSensorEnabled(slot.handle, SDL_SENSOR_GYRO, SDL_FALSE);
        slot.gyro_enabled = 0;
    }
}

} // namespace

int launcher_input_poll(LauncherGamepadInfo* pads, int capacity, bool gyro_wanted) {
    if (pads == nullptr || capacity < 1) return 0;
    capacity = std::min(capacity, kLauncherMaxGamepads);
    std::memset(pads, 0, sizeof(LauncherGamepadInfo) * static_cast<size_t>(capacity));
    int count = 0;
    const int joysticks = SDL_NumJoysticks();
    for (int index = 0; index < joysticks && count < capacity; ++index) {
        if (!SDL_IsGameController(index)) continue;
        const SDL_JoystickID instance_id = SDL_JoystickGetDeviceInstanceID(index);
        if (instance_id < 0) continue;
        LauncherGamepadInfo& info = pads[count];
        info.instance_id = instance_id;
        const char* name = SDL_GameControllerNameForIndex(index);
        launcher_copy_text(info.name, name != nullptr && name[0] != '\0' ? name : "Gamepad");
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), info.guid, sizeof info.guid);
        OpenController* slot = find_slot(instance_id);
        if (slot == nullptr) slot = open_slot(index, instance_id, info);
        if (slot != nullptr) update_gyro(*slot, gyro_wanted, info);
        ++count;
    }
    for (OpenController& slot : g_open_controllers) {
        if (slot.handle == nullptr) continue;
        const bool reported = std::any_of(pads, pads + count, [&](const LauncherGamepadInfo& info) {
            return info.instance_id == slot.instance_id;
        });
        if (!reported) close_slot(slot);
    }
    return count;
}

uint32_t launcher_input_gamepad_button_mask(int32_t instance_id) {
    const OpenController* slot = find_slot(instance_id);
    if (slot == nullptr) return 0;
    uint32_t mask = 0;
    for (int button = 0; button < kButtonCount; ++button) {
        if (SDL_GameControllerGetButton(slot->handle, static_cast<SDL_GameControllerButton>(button))) {
            mask |= 1u << button;
        }
    }
    return mask;
}

int launcher_input_gamepad_at_rest(int32_t instance_id) {
    const OpenController* slot = find_slot(instance_id);
    if (slot == nullptr) return 1;
    if (launcher_input_gamepad_button_mask(instance_id) != 0) return 0;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        const int value = SDL_GameControllerGetAxis(slot->handle, static_cast<SDL_GameControllerAxis>(axis));
        if (value < -kRestLimit || value > kRestLimit) return 0;
    }
    return 1;
}

void launcher_input_shutdown() {
    for (OpenController& slot : g_open_controllers) close_slot(slot);
}

} // namespace tovaquarn
