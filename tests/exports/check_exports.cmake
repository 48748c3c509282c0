# Checks the dynamic symbol table of the library: what clients use is
# exported, the internal helpers are not.
#   cmake -DNM=<nm> -DLIBRARY=<libTEQVisShader.so> -P check_exports.cmake

if(NOT NM OR NOT LIBRARY)
  message(FATAL_ERROR "usage: cmake -DNM=<nm> -DLIBRARY=<library> -P check_exports.cmake")
endif()

execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()
set(symbols "${symbols}\n")

# Each line is "<address> <type> <name>": a name is exported when " <name>"
# ends a line.
set(required
  "KORVIN_LABS_ZRB2_INTERNAL_TEQVisShader"
  "TEQVisShaderVersion"
  "TEQShaderParameters::_sListShaderTexture"
  "TEQShaderParameters::_sListShaderTextureToDestroy"
  "TEQShaderParameters::GetShaderTextureByNameFromList(char const*)"
  "TEQShaderParameters::AddShaderTextureToList(char const*)"
  "TEQShaderParameters::RemoveShaderTextureFromList(TEQShaderTexture*)"
  "TEQShaderParameters::AddShaderTextureToDestroyList(TEQShaderTexture*)"
  "TEQShaderParameters::DestroyShaderTextureFromDestroyList()"
  "TEQShaderTexture::TEQShaderTexture(char const*)"
  "TEQShaderTexture::TEQShaderTexture(TEQShaderTexture const&)"
  "TEQShaderTexture::operator=(TEQShaderTexture const&)"
  "TEQShaderTexture::~TEQShaderTexture()"
  "TEQShaderTexture::GetID()"
  "TEQShaderTexture::SetID(unsigned int)"
  "TEQShaderTexture::AddRef()"
  "TEQShaderTexture::Release()"
  "vtable for TEQShaderTexture"
  "typeinfo for TEQShaderTexture")

# Helpers of the library's own: any symbol mentioning them is a leak.
set(forbidden
  "teqAllocate"
  "teqFree"
  "teqStrdup"
  "_strdup"
  "removeKeepingCursor"
  "replaceMarkedBlocks"
  "formatLightText"
  "SGIImageReader")

set(failures "")
foreach(name IN LISTS required)
  string(FIND "${symbols}" " ${name}\n" at)
  if(at EQUAL -1)
    string(APPEND failures "  not exported: ${name}\n")
  endif()
endforeach()
foreach(name IN LISTS forbidden)
  string(FIND "${symbols}" "${name}" at)
  if(NOT at EQUAL -1)
    string(APPEND failures "  exported but internal: ${name}\n")
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "dynamic symbols of ${LIBRARY}:\n${failures}")
endif()
list(LENGTH required checked)
message(STATUS "exports: ${checked} required symbols present, no internal helper exported")
