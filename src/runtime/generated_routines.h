/* Registration records of generated guest functions, written by the code generator tool in C and
 * turned into the runtime's registration records on the C++ side. */
#ifndef TOVA_GENERATED_ROUTINES_H
#define TOVA_GENERATED_ROUTINES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One generated host function: guest entry, instruction set, function, name and resume addresses. */
typedef struct TovaGeneratedRoutine {
    uint32_t entry;               /* guest address of the first instruction (bit 0 clear) */
    uint32_t thumb;               /* 0 ARM, 1 Thumb */
    void (*host_function)(void);
    const char* name;
    const uint32_t* resume;       /* guest addresses inside the function where it can resume */
    uint32_t resume_count;
} TovaGeneratedRoutine;

#ifdef __cplusplus
}

#include <vector>

#include "runtime/dispatch.h"

namespace tovaquarn {

// The registration records of the `count` generated functions at `table` (the records point into
// the table, which must outlive them; generated tables are static).
std::vector<GuestRoutine> guest_routines_from_generated(const TovaGeneratedRoutine* table, uint32_t count);

}  // namespace tovaquarn
#endif

#endif /* TOVA_GENERATED_ROUTINES_H */
