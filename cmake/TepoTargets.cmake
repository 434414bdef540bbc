# Conventions shared by every deliverable. Sources are gathered from a
# deliverable's folders, so adding a class means adding its two files.

# In an existing build tree AUTOMOC does not look at a header that was added
# to a target, so a new Q_OBJECT class fails to link until the tree is made
# again. A listing of the target's sources, rewritten only when the list
# changes and read by configure_file, is among the files whose change makes
# moc look at the target again.
function(tepo_autogen_tracks_sources target)
  list(JOIN ARGN "\n" listing)
  set(listing_file "${CMAKE_BINARY_DIR}/autogen-sources/${target}.txt")
  file(CONFIGURE OUTPUT "${listing_file}" CONTENT "${listing}\n")
  configure_file("${listing_file}" "${listing_file}.seen" COPYONLY)
endfunction()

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

# tepo_add_library(NAME FOLDERS dir... LIBS lib... [RESOURCES qrc...])
# The folders are both the sources and the headers the library exports.
function(tepo_add_library name)
  cmake_parse_arguments(ARG "" "" "FOLDERS;LIBS;RESOURCES" ${ARGN})
  set(sources)
  foreach(folder IN LISTS ARG_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      "${CMAKE_SOURCE_DIR}/${folder}/*.cpp" "${CMAKE_SOURCE_DIR}/${folder}/*.h" "${CMAKE_SOURCE_DIR}/${folder}/*.ui")
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.(cpp|h|ui)$")
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A deliverable whose classes are still to come.
    add_library(${name} INTERFACE)
    tepo_export_folders(${name} INTERFACE ${ARG_FOLDERS})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${sources} ${ARG_RESOURCES})
  tepo_autogen_tracks_sources(${name} ${sources})
  tepo_export_folders(${name} PUBLIC ${ARG_FOLDERS})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# Every folder tests/<Deliverable>/<Area>/ with .cpp files is one test
# program, <Deliverable>_<Area>_tests, registered with CTest.
# tepo_add_test_folders(DELIVERABLE LIBS lib... [WIDGETS])
# DELIVERABLE may be a nested folder (Platform/UI gives Platform_UI_<Area>_tests);
# SKIP names areas that another call builds.
function(tepo_add_test_folders deliverable)
  cmake_parse_arguments(ARG "WIDGETS" "" "LIBS;SKIP" ${ARGN})
  string(REPLACE "/" "_" prefix "${deliverable}")
  file(GLOB areas LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${deliverable}/*")
  foreach(area_dir IN LISTS areas)
    if(NOT IS_DIRECTORY "${area_dir}")
      continue()
    endif()
    get_filename_component(area "${area_dir}" NAME)
    if(area IN_LIST ARG_SKIP)
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${area_dir}/*.cpp" "${area_dir}/*.h")
    file(GLOB_RECURSE resources CONFIGURE_DEPENDS "${area_dir}/*.qrc")
    if(NOT sources)
      continue()
    endif()
    set(target "${prefix}_${area}_tests")
    add_executable(${target} ${sources} ${resources})
    tepo_autogen_tracks_sources(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} TestSupport GTest::gtest GTest::gmock)
    if(ARG_WIDGETS)
      target_link_libraries(${target} PRIVATE TestSupportWidgetsMain)
    else()
      target_link_libraries(${target} PRIVATE TestSupportGuiMain)
    endif()
    if(EXISTS "${area_dir}/NEEDS_SECRET_SERVICE")
      # Runs inside a private D-Bus session with an unlocked keyring.
      add_test(NAME ${target} COMMAND sh "${CMAKE_SOURCE_DIR}/tests/support/with-secret-service.sh" $<TARGET_FILE:${target}>)
    else()
      add_test(NAME ${target} COMMAND ${target})
    endif()
    set_tests_properties(${target} PROPERTIES
      TIMEOUT 600
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TEPO_SHARED_DIR=${TEPO_SHARED_DIR};TEPO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
  endforeach()
endfunction()
