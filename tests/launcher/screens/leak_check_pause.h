// The leak checker's pause switches, present only in sanitizer builds (null otherwise): window tests pause
// leak checking because the display's libraries keep memory until the process exits.
#pragma once

extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));
