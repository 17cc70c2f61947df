// Content-height children: each remembers last frame's content height in its parent's state storage.
#include "launcher/screens/fit_child.h"

#include <vector>

namespace tovaquarn {
namespace {

struct OpenChild {
    ImGuiStorage* parent_storage;
    ImGuiID key;
};
std::vector<OpenChild> g_fit_children;

} // namespace

bool begin_fit_child(const char* id, float width, bool border, ImGuiWindowFlags flags) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const ImGuiID key = ImGui::GetID(id);
    const float height = storage->GetFloat(key, 1.0f);
    g_fit_children.push_back({storage, key});
    return ImGui::BeginChild(id, ImVec2(width, height), border,
                             flags | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
}

void end_fit_child() {
    const ImGuiStyle& style = ImGui::GetStyle();
    // Content bottom plus the same padding the content starts with.
    const float height = ImGui::GetCursorPosY() - style.ItemSpacing.y + ImGui::GetCursorStartPos().y;
    ImGui::EndChild();
    if (g_fit_children.empty()) return;
    const OpenChild child = g_fit_children.back();
    g_fit_children.pop_back();
    child.parent_storage->SetFloat(child.key, height > 1.0f ? height : 1.0f);
}

} // namespace tovaquarn
