# Checks the headers that the package installs: exactly the public interface,
# TEQVisShader.h and what it includes, each of them complete on its own.
#   cmake -DBUILD_DIR=<build tree> -DSTAGE=<scratch prefix> -P check_installed_headers.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT BUILD_DIR OR NOT STAGE)
  message(FATAL_ERROR "usage: cmake -DBUILD_DIR=<build tree> -DSTAGE=<prefix> -P check_installed_headers.cmake")
endif()

file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE}
  OUTPUT_QUIET RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${errors}")
endif()
set(include_dir ${STAGE}/include/TEQVisShader)

# Headers internal to the library, which clients never include.
set(internal
  SemanticBinding.h EffectFileSearch.h CompileLog.h TextureRegistryState.h TextureNameIndex.h
  TextureMembership.h CheckedSize.h PixelBuffer.h TEQAllocate.h StreamReadFailure.h RGBAInterleave.h RegularFile.h)

set(failures "")
file(GLOB installed RELATIVE ${include_dir} ${include_dir}/*.h)
foreach(name IN LISTS internal)
  if(EXISTS ${include_dir}/${name})
    string(APPEND failures "  internal header installed: ${name}\n")
  endif()
endforeach()
foreach(name IN LISTS installed)
  if(name MATCHES "^SGI")
    string(APPEND failures "  internal header installed: ${name}\n")
  endif()
endforeach()

# Every installed header is reached from TEQVisShader.h, and every header it
# includes with quotes is installed too.
set(reached "")
set(pending TEQVisShader.h)
while(pending)
  list(POP_FRONT pending name)
  if(name IN_LIST reached)
    continue()
  endif()
  list(APPEND reached ${name})
  if(NOT EXISTS ${include_dir}/${name})
    string(APPEND failures "  included but not installed: ${name}\n")
    continue()
  endif()
  file(STRINGS ${include_dir}/${name} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    list(APPEND pending ${included})
  endforeach()
endwhile()
foreach(name IN LISTS installed)
  if(NOT name IN_LIST reached)
    string(APPEND failures "  installed but not part of the interface: ${name}\n")
  endif()
  file(READ ${include_dir}/${name} text)
  if(text MATCHES "_strdup[ \t]*\\(")
    string(APPEND failures "  ${name} declares _strdup, a name that belongs to clients\n")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
if(failures)
  message(FATAL_ERROR "installed headers:\n${failures}")
endif()
list(LENGTH installed count)
message(STATUS "installed headers: ${count}, all of the public interface and nothing else")
