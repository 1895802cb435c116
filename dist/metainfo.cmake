# Writes the AppStream file: included by dist/CMakeLists.txt, or run on its own by the tests,
#   cmake -DMETAINFO_OUTPUT=FILE [-DSLIDORA_SCREENSHOT_BASE_URL=...] [-DSLIDORA_HOMEPAGE_URL=...] -P metainfo.cmake
# The web addresses are the publisher's: each one left empty is left out.
set(SLIDORA_SCREENSHOTS
    "first-steps|01-first-slide.ST2|The first stage at the start of a game"
    "spring-leap|15-over-the-wall.ST2|A spring throws the hero over a wall")
foreach(variable METAINFO_OUTPUT SLIDORA_APP_ID SLIDORA_STAGE_MIME_TYPE PROJECT_VERSION SLIDORA_RELEASE_DATE)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "metainfo.cmake needs ${variable}")
    endif()
endforeach()

set(SLIDORA_METAINFO_URLS "")
foreach(kind_and_variable homepage|SLIDORA_HOMEPAGE_URL bugtracker|SLIDORA_BUGTRACKER_URL vcs-browser|SLIDORA_VCS_URL)
    string(REPLACE "|" ";" pair "${kind_and_variable}")
    list(GET pair 0 kind)
    list(GET pair 1 variable)
    if(${variable})
        string(APPEND SLIDORA_METAINFO_URLS "  <url type=\"${kind}\">${${variable}}</url>\n")
    endif()
endforeach()

set(SLIDORA_METAINFO_SCREENSHOTS "")
if(SLIDORA_SCREENSHOT_BASE_URL)
    string(REGEX REPLACE "/+$" "" base "${SLIDORA_SCREENSHOT_BASE_URL}")
    string(APPEND SLIDORA_METAINFO_SCREENSHOTS "  <screenshots>\n")
    set(kind " type=\"default\"")
    foreach(shot IN LISTS SLIDORA_SCREENSHOTS)
        string(REPLACE "|" ";" shot "${shot}")
        list(GET shot 0 name)
        list(GET shot 2 caption)
        # The pictures are the play screen at its size: 640 x 481.
        string(APPEND SLIDORA_METAINFO_SCREENSHOTS "    <screenshot${kind}>\n      <caption>${caption}</caption>\n"
               "      <image type=\"source\" width=\"640\" height=\"481\">${base}/${name}.png</image>\n    </screenshot>\n")
        set(kind "")
    endforeach()
    string(APPEND SLIDORA_METAINFO_SCREENSHOTS "  </screenshots>\n")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/slidora.metainfo.xml.in ${METAINFO_OUTPUT} @ONLY)
