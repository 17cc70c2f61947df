// Construction of the I/O unit and its register access paths.
#include "hw/io.h"

namespace tova {

TovaIo::TovaIo() {
    regs[0x130] = 0xFF;  // KEYINPUT: no button pressed
    regs[0x131] = 0x03;
    regs[0x089] = 0x02;  // sound bias reads 0x0200
}

TovaIo::~TovaIo() { set_serial_device(nullptr); }

}  // namespace tova
