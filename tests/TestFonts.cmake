# The fixed font set of the tests: the font files that the fonts-* packages of
# scripts/install-deps.sh put under /usr/share/fonts, linked into build/test-fonts/files.
# Every test process sees only these through the program's font search (PELMORA_FONT_DIRS),
# so a font added to the machine changes nothing the program draws. Qt's own fontconfig is
# left as the machine has it: a private configuration made the pictures depend on the path
# of the build folder. Sets PELMORA_TEST_FONT_ENVIRONMENT.
set(test_fonts ${CMAKE_BINARY_DIR}/test-fonts)
set(install_deps ${PROJECT_SOURCE_DIR}/scripts/install-deps.sh)
file(READ ${install_deps} install_deps_text)
string(REGEX MATCHALL "fonts-[a-z0-9.+-]+" font_packages "${install_deps_text}")
list(REMOVE_DUPLICATES font_packages)
if(NOT font_packages)
  message(FATAL_ERROR "No fonts-* package named in ${install_deps}")
endif()

execute_process(COMMAND dpkg-query -L ${font_packages}
                OUTPUT_VARIABLE listed ERROR_VARIABLE not_listed RESULT_VARIABLE ignored)
if(not_listed)
  message(WARNING "Test fonts: ${not_listed}Run scripts/install-deps.sh.")
endif()
string(REPLACE "\n" ";" listed "${listed}")

file(REMOVE_RECURSE ${test_fonts})
set(linked 0)
foreach(path IN LISTS listed)
  if(path MATCHES "^/usr/share/fonts/(.+)$" AND NOT IS_DIRECTORY ${path})
    set(link ${test_fonts}/files/${CMAKE_MATCH_1})
    get_filename_component(folder ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${path} ${link} SYMBOLIC)
    math(EXPR linked "${linked} + 1")
  endif()
endforeach()
if(linked EQUAL 0)
  message(FATAL_ERROR "None of ${font_packages} is installed: run scripts/install-deps.sh.")
endif()

set(font_lists ${install_deps})
foreach(package IN LISTS font_packages)
  if(EXISTS /var/lib/dpkg/info/${package}.list)
    list(APPEND font_lists /var/lib/dpkg/info/${package}.list)
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${font_lists})

message(STATUS "Test fonts: ${linked} files of ${font_packages}")
set(PELMORA_TEST_FONT_ENVIRONMENT
    "PELMORA_FONT_DIRS=${test_fonts}/files")
