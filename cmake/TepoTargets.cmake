# Conventions shared by every deliverable: libraries that export their
# folders' headers, and test programs.

# Each target sees only the headers of what it links: its include folder
# holds links named after the source folders it exports (so includes keep
# their full path, "TepoKit/Model/Item.h"), and the source root itself is on
# no include path. An include across the layering fails to compile.
# tepo_export_folders(TARGET SCOPE folder...)
function(tepo_export_folders target scope)
  set(dir "${CMAKE_BINARY_DIR}/include/${target}")
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent "${dir}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${dir}/${folder}" SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} "${dir}")
endfunction()

# tepo_add_library(NAME FOLDERS dir... LIBS lib... [RESOURCES qrc...] SOURCES file...)
# FOLDERS are the source folders whose headers the library exports; SOURCES,
# relative to the calling CMakeLists.txt, are its files, listed by hand and
# grouped by folder, so a class is added by adding its two files to the list.
# A library without sources yet is an interface of its folders.
function(tepo_add_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS;RESOURCES;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    tepo_export_folders(${name} INTERFACE ${ARG_FOLDERS})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES} ${ARG_RESOURCES})
  tepo_export_folders(${name} PUBLIC ${ARG_FOLDERS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# One test program, registered with CTest; by convention one a folder
# tests/<Deliverable>/<Area>/, named <Deliverable>_<Area>_tests.
# tepo_add_test_program(NAME [WIDGETS] [SECRET_SERVICE] LIBS lib... SOURCES file...)
# WIDGETS: a QApplication main; SECRET_SERVICE: run inside a private D-Bus
# session with an unlocked keyring.
function(tepo_add_test_program target)
  cmake_parse_arguments(ARG "WIDGETS;SECRET_SERVICE" "" "LIBS;SOURCES" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} TestSupport GTest::gtest GTest::gmock)
  if(ARG_WIDGETS)
    target_link_libraries(${target} PRIVATE TestSupportWidgetsMain)
  else()
    target_link_libraries(${target} PRIVATE TestSupportGuiMain)
  endif()
  if(ARG_SECRET_SERVICE)
    add_test(NAME ${target} COMMAND sh "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh" $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${target} COMMAND ${target})
  endif()
  set_tests_properties(${target} PROPERTIES
    TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TEPO_SHARED_DIR=${TEPO_SHARED_DIR};TEPO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
endfunction()
