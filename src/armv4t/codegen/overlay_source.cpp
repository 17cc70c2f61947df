// Overlay source assembly: finder run from one seed, the function's body and the exported entry points.
#include "armv4t/codegen/overlay_source.h"

#include <unordered_set>

#include "armv4t/codegen/codegen_text.h"
#include "armv4t/codegen/function_body.h"
#include "armv4t/finder/function_finder.h"

namespace tovaquarn {

std::string emit_overlay_c(uint32_t pc, bool thumb, const uint8_t* image, uint64_t size, uint32_t base,
                           uint32_t* end) {
    FunctionFinder finder(image, size, base);
    FunctionSeed seed;
    seed.addr = pc;
    seed.mode = thumb ? CpuMode::Thumb : CpuMode::Arm;
    finder.add_seed(seed);
    finder.run(256);
    const Function* found = nullptr;
    for (const Function& fn : finder.functions) {
        if (fn.entry == pc && is_thumb(fn.mode) == thumb) {
            found = &fn;
            break;
        }
    }
    if (found == nullptr) return {};
    if (end != nullptr) *end = found->end;
    const std::unordered_set<uint64_t> mod_hooks = {function_key(pc, found->mode)};
    const std::string body =
        armv4t::emit_function_body_str(*found, image, size, base, {}, nullptr, &mod_hooks);
    std::string text;
    armv4t::appendf(text, "// AUTO-GENERATED Stage-2 self-heal overlay. Do not edit.\n");
    armv4t::appendf(text, "// function 0x%08X mode=%s end=0x%08X\n", pc, thumb ? "thumb" : "arm", found->end);
    text += "#include \"overlay_runtime_arm.h\"\n\n";
    text += "#ifdef _WIN32\n#define OVL_DLLEXPORT __declspec(dllexport)\n#else\n"
            "#define OVL_DLLEXPORT __attribute__((visibility(\"default\")))\n#endif\n";
    text += "#ifdef __cplusplus\n#define OVL_EXPORT extern \"C\" OVL_DLLEXPORT\n#else\n"
            "#define OVL_EXPORT OVL_DLLEXPORT\n#endif\n\n";
    text += "const TovaOverlayCallbacks* g_ovl = 0;\n";
    armv4t::appendf(text, "OVL_EXPORT uint32_t overlay_abi(void) { return %uu; }\n", kOverlayAbiVersion);
    text += "OVL_EXPORT void overlay_init(const TovaOverlayCallbacks* cb) { g_ovl = cb; }\n\n";
    armv4t::appendf(text, "OVL_EXPORT void func_%08X(void) {\n", pc);
    text += body;
    text += "}\n";
    return text;
}

} // namespace tovaquarn
