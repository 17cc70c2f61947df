// Placeholder bodies of discovery until the tracing lands.
#include "runtime/finder/function_finder.h"

namespace tovaquarn {

bool FunctionFinder::looks_like_code(uint32_t, CpuMode, bool) const { return false; }
bool FunctionFinder::is_arm_func_prologue(uint32_t) const { return false; }
bool FunctionFinder::is_thumb_func_prologue(uint32_t) const { return false; }
std::vector<FunctionSeed> FunctionFinder::collect_code_copy_seeds() const { return {}; }
void FunctionFinder::harvest_aot_pointer_table(uint32_t) {}
void FunctionFinder::discover_one(uint32_t, CpuMode, const std::string&, uint32_t, bool) {}
void FunctionFinder::run(uint64_t) {}

} // namespace tovaquarn
