# The include rule: a file of the driver includes headers of its own layer and
# of the layers below it, never one above. From the ground up:
#
#   1  platform/win32_api.h, platform/wing.h: the Win32 layer the driver calls
#   2  driver/records.h, codes.h, state.h, heap.h, wrap_arithmetic.h: what every
#      part of the driver shares
#   3  colour/
#   4  image/
#   5  render/
#   6  perspective/
#   7  raster/ (render begin publishes render's dither tables and span copies)
#   8  the rest of driver/: the export, the openers, queries, controls and
#      close, which fill the slots with everything below
#
# One include goes up, and only this one: render/triangle_handlers.cpp includes
# perspective/persp_handlers.h, because the chooser table names the
# perspective handlers beside the linear ones.
#
# platform/ includes only platform/. The host library and its programs (host/)
# reach the driver only through driver/records.h and driver/codes.h (and the
# slots). tests/ and bench/ may include anything.
#
# cmake -DROOT=<tree> -P include_rule.cmake prints every include that breaks
# the rule and fails when there is one.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P include_rule.cmake")
endif()

set(shared_driver records.h codes.h state.h heap.h wrap_arithmetic.h)
set(driver_platform platform/win32_api.h platform/wing.h)
set(host_driver driver/records.h driver/codes.h)
set(exception_file render/triangle_handlers.cpp)
set(exception_include perspective/persp_handlers.h)

# The layer of a driver path (see above), or 0 for a path outside the driver.
function(layer_of path out)
  set(layer 0)
  if(path MATCHES "^driver/([^/]+)$")
    list(FIND shared_driver "${CMAKE_MATCH_1}" shared)
    if(shared GREATER -1)
      set(layer 2)
    else()
      set(layer 8)
    endif()
  elseif(path MATCHES "^colour/")
    set(layer 3)
  elseif(path MATCHES "^image/")
    set(layer 4)
  elseif(path MATCHES "^render/")
    set(layer 5)
  elseif(path MATCHES "^perspective/")
    set(layer 6)
  elseif(path MATCHES "^raster/")
    set(layer 7)
  endif()
  set(${out} ${layer} PARENT_SCOPE)
endfunction()

# Whether `file` may include `header` (both relative to the tree).
function(allowed file header out)
  set(ok FALSE)
  layer_of("${file}" from)
  if(from GREATER 0)
    if(header MATCHES "^platform/")
      list(FIND driver_platform "${header}" found)
      if(found GREATER -1)
        set(ok TRUE)
      endif()
    else()
      layer_of("${header}" to)
      if(to GREATER 0 AND NOT to GREATER from)
        set(ok TRUE)
      elseif(file STREQUAL exception_file AND header STREQUAL exception_include)
        set(ok TRUE)
      endif()
    endif()
  elseif(file MATCHES "^platform/")
    if(header MATCHES "^platform/")
      set(ok TRUE)
    endif()
  elseif(file MATCHES "^host/")
    list(FIND host_driver "${header}" found)
    if(header MATCHES "^(host|platform)/" OR found GREATER -1)
      set(ok TRUE)
    endif()
  else()
    set(ok TRUE)
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}" LIST_DIRECTORIES false
  "${ROOT}/platform/*.h" "${ROOT}/platform/*.cpp"
  "${ROOT}/driver/*.h" "${ROOT}/driver/*.cpp"
  "${ROOT}/colour/*.h" "${ROOT}/colour/*.cpp"
  "${ROOT}/image/*.h" "${ROOT}/image/*.cpp"
  "${ROOT}/render/*.h" "${ROOT}/render/*.cpp"
  "${ROOT}/perspective/*.h" "${ROOT}/perspective/*.cpp"
  "${ROOT}/raster/*.h" "${ROOT}/raster/*.cpp"
  "${ROOT}/host/*.h" "${ROOT}/host/*.cpp")
list(SORT files)

set(breaches 0)
foreach(file ${files})
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
    allowed("${file}" "${header}" ok)
    if(NOT ok)
      message("${file} includes ${header}")
      math(EXPR breaches "${breaches} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH files count)
if(breaches GREATER 0)
  message(FATAL_ERROR "include rule: ${breaches} includes break the layering (${count} files read)")
endif()
message(STATUS "include rule: no breach in ${count} files")
