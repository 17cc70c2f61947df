// The routines the unwind sweep leaves out until their calls return to resume points.
#include "support/sweep_pending.h"

namespace tovaquarn::test {

namespace {

constexpr PendingRoutine kPending[] = {
    // Firmware services whose source-area check and inner calls return to no resume point yet.
    {0x00000B4C, "FirmwareCopyOrFill"},
    {0x00000BC4, "FirmwareFastCopyOrFill"},
    {0x00000F60, "FirmwareBitUnpack"},
    {0x00001014, "FirmwareHuffmanDecode"},
    {0x000010FC, "FirmwareLz77DecodeWram"},
    {0x00001398, "FirmwareDiff16Unfilter"},
};

}  // namespace

std::span<const PendingRoutine> sweep_pending_routines() { return kPending; }

}  // namespace tovaquarn::test
