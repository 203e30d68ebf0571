# The facts the program, the package, the scripts and the tests share, each
# from its one home: the version, the product name, its authors and copyright
# from the project, the main window's caption from its Designer file. Written into
#   <build>/generated/BuildFacts.h   for C++ (target ladder::build_facts)
#   <build>/BuildFacts.sh            for the scripts (sourced; exports them)
#   <build>/generated/vantrel-ladder.rc  the Windows version block
# and given to the tests that need them as environment variables.

set(LADDER_PRODUCT_NAME "Vantrel's Ladder System")
# The desktop id: the menu entry, metainfo and icon on Linux, the manifest and
# the uninstaller's registry key on Windows. The project has no domain of its
# own, so it uses the reserved .invalid one.
set(LADDER_DESKTOP_ID invalid.vantrel.LadderSystem)

# The release's three numbers, each with its own reader:
#   version          project()'s: the packages, the library, the man page.
#   file version     the version with a fourth part 0: the Windows
#                    program files' and installer's version blocks, the manifest.
#   product version  set here: the product version the program files have
#                    always carried; it does not follow the version.
# The caption's version (the "V ..." ending the main window's title) is a
# fourth, read below from the Designer file that shows it: it is part of the
# designed title, not worked out from the version.
set(LADDER_VERSION ${PROJECT_VERSION})
set(LADDER_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(LADDER_PRODUCT_VERSION 1.0.0.0)
# As a version block's FILEVERSION and PRODUCTVERSION give them.
string(REPLACE "." "," LADDER_FILE_VERSION_COMMAS ${LADDER_FILE_VERSION})
string(REPLACE "." "," LADDER_PRODUCT_VERSION_COMMAS ${LADDER_PRODUCT_VERSION})
# Who holds the copyright, and under which licence it is given.
set(LADDER_AUTHORS "The Vantrel's Ladder System authors")
set(LADDER_COPYRIGHT "Copyright (c) ${LADDER_AUTHORS}. MIT licence.")

# The caption of the main window, as its Designer file gives it.
set(LADDER_MAIN_WINDOW_UI ${PROJECT_SOURCE_DIR}/ui/qt/MainWindow.ui)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LADDER_MAIN_WINDOW_UI})
file(READ ${LADDER_MAIN_WINDOW_UI} main_window_ui)
if(NOT main_window_ui MATCHES "<property name=\"windowTitle\"><string>([^<]*)</string>")
  message(FATAL_ERROR "${LADDER_MAIN_WINDOW_UI} gives the main window no windowTitle")
endif()
set(LADDER_MAIN_WINDOW_TITLE "${CMAKE_MATCH_1}")
foreach(entity IN ITEMS "&lt;;<" "&gt;;>" "&quot;;\"" "&apos;;'" "&amp;;&")
  list(GET entity 0 coded)
  list(GET entity 1 plain)
  string(REPLACE "${coded}" "${plain}" LADDER_MAIN_WINDOW_TITLE "${LADDER_MAIN_WINDOW_TITLE}")
endforeach()
# The caption's version: what follows the product name's last "V ".
if(NOT LADDER_MAIN_WINDOW_TITLE MATCHES " V ([^ ]+)$")
  message(FATAL_ERROR "The main window's caption \"${LADDER_MAIN_WINDOW_TITLE}\" gives no version")
endif()
set(LADDER_CAPTION_VERSION "${CMAKE_MATCH_1}")

# The same facts as C++ string literals and as single-quoted shell words.
foreach(fact PRODUCT_NAME MAIN_WINDOW_TITLE AUTHORS COPYRIGHT)
  string(REPLACE "\\" "\\\\" c_text "${LADDER_${fact}}")
  string(REPLACE "\"" "\\\"" c_text "${c_text}")
  set(LADDER_${fact}_C "${c_text}")
  string(REPLACE "'" "'\\''" sh_text "${LADDER_${fact}}")
  set(LADDER_${fact}_SH "'${sh_text}'")
endforeach()

# The Windows program files' version block.
set(LADDER_WINDOWS_RESOURCE ${PROJECT_BINARY_DIR}/generated/vantrel-ladder.rc)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vantrel-ladder.rc.in ${LADDER_WINDOWS_RESOURCE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildFacts.h.in ${PROJECT_BINARY_DIR}/generated/BuildFacts.h @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildFacts.sh.in ${PROJECT_BINARY_DIR}/BuildFacts.sh @ONLY)
add_library(ladder_build_facts INTERFACE)
add_library(ladder::build_facts ALIAS ladder_build_facts)
target_include_directories(ladder_build_facts INTERFACE ${PROJECT_BINARY_DIR}/generated)

# For the tests that are scripts: the same exports as BuildFacts.sh.
set(LADDER_BUILD_FACTS_ENVIRONMENT
  "LADDER_PRODUCT_NAME=${LADDER_PRODUCT_NAME}"
  "LADDER_VERSION=${LADDER_VERSION}"
  "LADDER_FILE_VERSION=${LADDER_FILE_VERSION}"
  "LADDER_PRODUCT_VERSION=${LADDER_PRODUCT_VERSION}"
  "LADDER_CAPTION_VERSION=${LADDER_CAPTION_VERSION}"
  "LADDER_DESKTOP_ID=${LADDER_DESKTOP_ID}"
  "LADDER_MAIN_WINDOW_TITLE=${LADDER_MAIN_WINDOW_TITLE}"
  "LADDER_AUTHORS=${LADDER_AUTHORS}"
  "LADDER_COPYRIGHT=${LADDER_COPYRIGHT}")
