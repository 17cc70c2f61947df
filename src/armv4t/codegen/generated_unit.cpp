// Assembly of a generated C unit: declarations, bodies, resume lists and the registration table.
#include "armv4t/codegen/generated_unit.h"

#include "armv4t/codegen/codegen_text.h"
#include "armv4t/codegen/function_body.h"

namespace armv4t {
namespace {

// `text` as the body of a C string literal.
std::string c_string(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) {
            appendf(out, "\\%03o", static_cast<unsigned>(static_cast<unsigned char>(c)));
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace

std::string generated_function_name(const std::string& prefix, const tovaquarn::Function& fn) {
    std::string name = prefix + (tovaquarn::is_thumb(fn.mode) ? "_t" : "_a");
    appendf(name, "%08X", fn.entry);
    return name;
}

std::string emit_generated_unit(const std::vector<tovaquarn::Function>& functions, const uint8_t* image,
                                uint64_t image_size, uint32_t base, const std::string& prefix,
                                const std::string& origin) {
    FunctionNameMap names;
    for (const tovaquarn::Function& fn : functions)
        names.emplace(tovaquarn::function_key(fn.entry, fn.mode), generated_function_name(prefix, fn));
    std::string text;
    appendf(text, "/* Generated from %s: %zu guest functions. Do not edit. */\n", c_string(origin).c_str(),
            functions.size());
    text += "#define TOVA_OVERLAY_LINKED 1\n#include \"overlay_runtime_arm.h\"\n#include "
            "\"generated_routines.h\"\n\n";
    for (const tovaquarn::Function& fn : functions)
        text += "void " + generated_function_name(prefix, fn) + "(void);\n";
    for (const tovaquarn::Function& fn : functions) {
        appendf(text, "\n/* %s: %s 0x%08X-0x%08X */\n", c_string(fn.name).c_str(),
                tovaquarn::is_thumb(fn.mode) ? "thumb" : "arm", fn.entry, fn.end);
        text += "void " + generated_function_name(prefix, fn) + "(void) {\n";
        text += emit_function_body_str(fn, image, image_size, base, names, nullptr, nullptr);
        text += "}\n";
        if (fn.mid_entries.empty()) continue;
        text += "static const uint32_t " + generated_function_name(prefix, fn) + "_resume[] = {";
        for (size_t i = 0; i < fn.mid_entries.size(); ++i)
            appendf(text, "%s0x%08Xu,", i % 8 == 0 ? "\n    " : " ", fn.mid_entries[i]);
        text += "\n};\n";
    }
    text += "\nconst TovaGeneratedRoutine " + prefix + "_routines[] = {\n";
    for (const tovaquarn::Function& fn : functions) {
        const std::string name = generated_function_name(prefix, fn);
        appendf(text, "    {0x%08Xu, %uu, %s, \"%s\", ", fn.entry, tovaquarn::is_thumb(fn.mode) ? 1u : 0u,
                name.c_str(), c_string(fn.name.empty() ? name : fn.name).c_str());
        if (fn.mid_entries.empty())
            text += "0, 0u},\n";
        else
            appendf(text, "%s_resume, %zuu},\n", name.c_str(), fn.mid_entries.size());
    }
    if (functions.empty()) text += "    {0u, 0u, 0, \"\", 0, 0u},\n"; // C has no empty arrays
    appendf(text, "};\nconst uint32_t %s_routine_count = %zuu;\n", prefix.c_str(), functions.size());
    return text;
}

} // namespace armv4t
