# 32-bit Raspberry Pi OS (armhf), with Debian's g++-arm-linux-gnueabihf, which targets ARMv7:
# Pi 2, 3, 4 and Zero 2, not Pi 1 or Zero (ARMv6). The programs run under qemu as a
# Cortex-A7, the Pi 2's processor, since qemu's default processor would also run
# instructions that such a Pi lacks.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(KVSCORER_TRIPLET arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf -cpu cortex-a7)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
