# The "docs" target: Doxygen over the public headers (include/TEQVisShader.h
# and the library headers it includes, as installed), failing on any warning
# about them.
# The platform's headers (TEQSystem, TEQViz, Cg) are documented by their
# own libraries and are not read.
find_package(Doxygen QUIET)

# The headers that are installed: TEQ_PUBLIC_HEADERS of the top directory.
set(teq_docs_input)
foreach(header IN LISTS TEQ_PUBLIC_HEADERS)
  list(APPEND teq_docs_input ${PROJECT_SOURCE_DIR}/${header})
endforeach()

if(DOXYGEN_EXECUTABLE)
  set(TEQ_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
  list(JOIN teq_docs_input " " TEQ_DOCS_INPUT)
  set(TEQ_DOCS_STRIP "")
  foreach(dir IN LISTS TEQ_LIBRARY_DIRS ITEMS include)
    string(APPEND TEQ_DOCS_STRIP " ${PROJECT_SOURCE_DIR}/${dir}")
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/docs/api/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)
  add_custom_target(docs
    COMMAND ${DOXYGEN_EXECUTABLE} ${PROJECT_BINARY_DIR}/Doxyfile
    DEPENDS ${teq_docs_input} ${PROJECT_SOURCE_DIR}/docs/api/Doxyfile.in
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    COMMENT "API reference of the public headers in ${PROJECT_BINARY_DIR}/docs/html"
    VERBATIM)
else()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: Doxygen is not installed (Debian: apt-get install doxygen)"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
