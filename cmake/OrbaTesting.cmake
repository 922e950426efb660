find_package(GTest REQUIRED)
# GUI tests send keys through the window system as a user would (QTest on a window).
find_package(Qt6 REQUIRED COMPONENTS Test)
include(GoogleTest)

# Sanitizer builds: LeakSanitizer passes over the leaks that start in third-party libraries
# (tests/lsan-suppressions.txt says which and why). Every test gets this in its environment
# and hands it on to the programs it starts.
set(ORBA_SANITIZER_ENV "")
if(ORBA_SANITIZE)
  set(ORBA_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan-suppressions.txt")
endif()

# orba_add_test(<name> SOURCES ... [LIBS ...] LABEL unit|gui|e2e [TIMEOUT s] [X11 | WINDOW_MANAGER])
# One GoogleTest executable registered as one ctest entry. GUI tests run on
# the offscreen platform so they need no display. X11 runs the test on a private Xvfb,
# WINDOW_MANAGER there under openbox (scripts/x11-session.sh). A test that cannot run
# here, where no display can be made or every one of its cases skipped, exits 77 and
# ctest reports it skipped.
function(orba_add_test name)
  cmake_parse_arguments(T "X11;WINDOW_MANAGER" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_LABEL STREQUAL "gui")
    set(test_main orba_test_main_gui)
  else()
    set(test_main orba_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock orba_testrun ${test_main})
  set(env "ORBA_TEST_SOURCE_DIR=${CMAKE_SOURCE_DIR}" "ORBA_APP_DIR=${ORBA_APP_DIR}" ${ORBA_SANITIZER_ENV} ${T_ENV})
  if(T_X11 OR T_WINDOW_MANAGER)
    set(session ${CMAKE_SOURCE_DIR}/scripts/x11-session.sh)
    if(T_WINDOW_MANAGER)
      list(APPEND session --window-manager)
    endif()
    add_test(NAME ${name} COMMAND ${session} $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
    if(T_LABEL STREQUAL "gui")
      list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
  endif()
  if(T_LABEL STREQUAL "gui")
    target_link_libraries(${name} PRIVATE Qt6::Test)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${env}"
    SKIP_RETURN_CODE 77)
endfunction()

# orba_add_test_folder(PREFIX <p> LIBS ... [GUI_LIBS ...])
# Every *_test.cpp of the calling folder becomes its own test <p>_<stem>: files named
# *_gui_test.cpp get label gui (linked to GUI_LIBS, LIBS when not given), the others unit.
# Tests find their fixtures beside them (ORBA_FIXTURES) and the shipped data (ORBA_DATA_DIR).
function(orba_add_test_folder)
  cmake_parse_arguments(F "" "PREFIX" "LIBS;GUI_LIBS" ${ARGN})
  if(NOT F_GUI_LIBS)
    set(F_GUI_LIBS ${F_LIBS})
  endif()
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${test_sources})
    get_filename_component(stem ${src} NAME_WE)
    if(stem MATCHES "_gui_test$")
      orba_add_test(${F_PREFIX}_${stem} SOURCES ${src} LIBS ${F_GUI_LIBS} LABEL gui)
    else()
      orba_add_test(${F_PREFIX}_${stem} SOURCES ${src} LIBS ${F_LIBS} LABEL unit)
    endif()
    target_compile_definitions(${F_PREFIX}_${stem} PRIVATE
      ORBA_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
      ORBA_DATA_DIR="${CMAKE_SOURCE_DIR}/data")
  endforeach()
endfunction()
