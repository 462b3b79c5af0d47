# A private fontconfig configuration for tests and fuzz runs: a folder that
# links the fonts scripts/setup installs (DejaVu, Liberation, IPA Gothic),
# fontconfig's metric-compatible aliases (Arial -> Liberation Sans) and a
# cache of its own in the build tree. Tests then see the same families on
# every machine and never read the user's fonts or write the user's cache.
#
# Sets VANTRELIA_TEST_FONTCONFIG to the configuration file.

set(_test_fonts ${CMAKE_BINARY_DIR}/test-fonts)
set(_font_links ${_test_fonts}/fonts)
set(VANTRELIA_TEST_FONTCONFIG ${_test_fonts}/fonts.conf)

set(_font_files
  DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf
  DejaVuSerif.ttf DejaVuSerif-Bold.ttf
  LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSans-Italic.ttf LiberationSans-BoldItalic.ttf
  LiberationSerif-Regular.ttf LiberationSerif-Bold.ttf LiberationSerif-Italic.ttf LiberationSerif-BoldItalic.ttf
  LiberationMono-Regular.ttf LiberationMono-Bold.ttf LiberationMono-Italic.ttf LiberationMono-BoldItalic.ttf
  ipag.ttf)
# Where Debian 12 puts them; anything not found there is looked up with fc-list.
set(_font_folders
  /usr/share/fonts/truetype/dejavu
  /usr/share/fonts/truetype/liberation2
  /usr/share/fonts/truetype/liberation
  /usr/share/fonts/opentype/ipafont-gothic
  /usr/share/fonts/truetype/ipafont-gothic)

file(REMOVE_RECURSE ${_font_links})
file(MAKE_DIRECTORY ${_font_links} ${_test_fonts}/cache)

set(_installed_fonts "")
find_program(VANTRELIA_FC_LIST fc-list)
if(VANTRELIA_FC_LIST)
  execute_process(COMMAND ${VANTRELIA_FC_LIST} --format "%{file}\\n"
                  OUTPUT_VARIABLE _installed_fonts ERROR_QUIET)
  string(REPLACE "\n" ";" _installed_fonts "${_installed_fonts}")
endif()

set(_missing_fonts "")
foreach(_name IN LISTS _font_files)
  set(_found "")
  foreach(_folder IN LISTS _font_folders)
    if(NOT _found AND EXISTS ${_folder}/${_name})
      set(_found ${_folder}/${_name})
    endif()
  endforeach()
  if(NOT _found)
    foreach(_file IN LISTS _installed_fonts)
      get_filename_component(_base "${_file}" NAME)
      if(NOT _found AND _base STREQUAL _name AND EXISTS "${_file}")
        set(_found "${_file}")
      endif()
    endforeach()
  endif()
  if(_found)
    file(CREATE_LINK ${_found} ${_font_links}/${_name} SYMBOLIC)
  else()
    list(APPEND _missing_fonts ${_name})
  endif()
endforeach()
if(_missing_fonts)
  message(WARNING "Fonts the tests need are not installed (scripts/setup installs them): ${_missing_fonts}")
endif()

# The aliases of fontconfig's own configuration, or the three the tests
# rely on when a system has none.
set(_aliases "")
foreach(_conf /usr/share/fontconfig/conf.avail/30-metric-aliases.conf
              /etc/fonts/conf.avail/30-metric-aliases.conf
              /etc/fonts/conf.d/30-metric-aliases.conf)
  if(NOT _aliases AND EXISTS ${_conf})
    set(_aliases "  <include ignore_missing=\"yes\">${_conf}</include>\n")
  endif()
endforeach()
if(NOT _aliases)
  foreach(_pair "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono")
    string(REPLACE "=" ";" _pair "${_pair}")
    list(GET _pair 0 _from)
    list(GET _pair 1 _to)
    string(APPEND _aliases "  <alias binding=\"same\"><family>${_from}</family>"
                           "<accept><family>${_to}</family></accept></alias>\n")
  endforeach()
endif()

file(WRITE ${VANTRELIA_TEST_FONTCONFIG}.new
  "<?xml version=\"1.0\"?>\n"
  "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
  "<fontconfig>\n"
  "  <dir>${_font_links}</dir>\n"
  "  <cachedir>${_test_fonts}/cache</cachedir>\n"
  "${_aliases}"
  "</fontconfig>\n")
file(COPY_FILE ${VANTRELIA_TEST_FONTCONFIG}.new ${VANTRELIA_TEST_FONTCONFIG} ONLY_IF_DIFFERENT)
file(REMOVE ${VANTRELIA_TEST_FONTCONFIG}.new)

# Builds the cache once here, so that parallel tests only read it.
find_program(VANTRELIA_FC_CACHE fc-cache)
if(VANTRELIA_FC_CACHE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env FONTCONFIG_FILE=${VANTRELIA_TEST_FONTCONFIG}
                          ${VANTRELIA_FC_CACHE} ${_font_links}
                  OUTPUT_QUIET ERROR_QUIET)
endif()
