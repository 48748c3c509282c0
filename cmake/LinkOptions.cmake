# How the libraries and programs are linked: every effect load of a fresh
# process pays the loading of five of our objects beside the C++ runtime.
include(CheckLinkerFlag)

# Relative relocations packed into a bitmap (DT_RELR): the front end's name
# tables and vtables hold about 3,000 pointers, which the loader otherwise
# reads as 24-byte entries at every start (the dynamic relocations of the
# four libraries and a program take 5 KB instead of 59 KB). A linker that
# cannot (older binutils, or a C library without the feature) keeps the
# usual form.
check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" TEQ_LINKER_PACKS_RELATIVE_RELOCATIONS)
if(TEQ_LINKER_PACKS_RELATIVE_RELOCATIONS)
  add_link_options("LINKER:-z,pack-relative-relocs")
endif()

# Calls from a library to its own functions bind to its own definitions at
# link time: direct calls, no PLT entry and no lookup through the process's
# scope. A replacement of the whole library still works; what goes is
# interposing single functions of it, which nothing does.
function(teq_bind_own_calls target)
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE "LINKER:-Bsymbolic-functions")
  endif()
endfunction()
