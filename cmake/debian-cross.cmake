# Cross-compiling for a Raspberry Pi with Debian's cross compiler of the triplet that the
# toolchain file sets (KVSCORER_TRIPLET) and its C library under /usr/${KVSCORER_TRIPLET}.
# The programs built run here under qemu-user, through CMAKE_CROSSCOMPILING_EMULATOR, which
# the toolchain file sets too.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${KVSCORER_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${KVSCORER_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${KVSCORER_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
