# The machine's own g++ and ld producing 16-bit real-mode code for DOS
# programs in the tiny model (code, data and stack in one 64 KiB segment).
# gcc -m16 emits i386 code that runs in real mode with operand and address
# size prefixes; ints and pointers stay 32 bits wide, every address stays
# below 64 KiB. The linker scripts in host/dos write the MZ header and the
# .COM layout themselves; no C or C++ run-time library is linked.
# For size, since every instruction carries those prefixes: arguments in
# registers (-mregparm=3; the assembly entries that call C++ pass theirs in
# EAX), the callee pops the rest (-mrtd), and no frame pointer.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_ASM_COMPILER gcc)
set(CMAKE_LINKER ld)
# Always built for size, with no build type adding its own optimisation.
set(CMAKE_BUILD_TYPE "" CACHE STRING "" FORCE)
# The compilers are checked by building a static library: nothing can be
# linked before the start-up routine exists.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(leafwell_dos_code_flags
    "-Os -m16 -march=i386 -ffreestanding -fno-pic -fno-pie -fno-stack-protector \
-fno-asynchronous-unwind-tables -fno-unwind-tables -fno-common \
-mpreferred-stack-boundary=2 -mregparm=3 -fomit-frame-pointer -mrtd -ffunction-sections -fdata-sections")
set(CMAKE_C_FLAGS_INIT "${leafwell_dos_code_flags}")
set(CMAKE_CXX_FLAGS_INIT
    "${leafwell_dos_code_flags} -fno-exceptions -fno-rtti -fno-threadsafe-statics \
-fno-use-cxa-atexit")
set(CMAKE_ASM_FLAGS_INIT "-m16")

# ld itself links: elf_i386 objects into the flat image the linker script
# describes. No libgcc: its 32-bit code would not run in real mode, so a
# helper the compiler wants (64-bit division, say) fails the link instead.
set(CMAKE_CXX_LINK_EXECUTABLE
    "<CMAKE_LINKER> -m elf_i386 -nostdlib --gc-sections <LINK_FLAGS> <OBJECTS> -o <TARGET> --start-group \
<LINK_LIBRARIES> --end-group")
set(CMAKE_C_LINK_EXECUTABLE "${CMAKE_CXX_LINK_EXECUTABLE}")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
