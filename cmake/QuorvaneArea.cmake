# quorvane_area(<name>
#   [LOGIC <sources>…]   [USES <libraries>…]
#   [SCREENS <sources>…] [SCREENS_USES <libraries>…])
#
# One feature area: its logic library quorvane_<name> (no widgets) and its
# screens library quorvane_<name>_screens (on quorvane_ui), both static unless
# BUILD_SHARED_LIBS is on and both bundled into quorvane_app. Sources are
# listed, never globbed: a glob leaves stale generated-code lists in existing
# build trees. The screens
# library builds on the logic library when the area has one. USES and
# SCREENS_USES are link items (PUBLIC unless they say PRIVATE).
function(quorvane_area name)
  cmake_parse_arguments(A "" "" "LOGIC;USES;SCREENS;SCREENS_USES" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quorvane_area(${name}): unexpected ${A_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT A_LOGIC AND NOT A_SCREENS)
    message(FATAL_ERROR "quorvane_area(${name}): no LOGIC and no SCREENS sources")
  endif()
  if(A_LOGIC)
    add_library(quorvane_${name} ${A_LOGIC})
    target_link_libraries(quorvane_${name} PUBLIC quorvane_core ${A_USES})
    target_link_libraries(quorvane_app PRIVATE quorvane_${name})
  elseif(A_USES)
    message(FATAL_ERROR "quorvane_area(${name}): USES without LOGIC sources")
  endif()
  if(A_SCREENS)
    add_library(quorvane_${name}_screens ${A_SCREENS})
    target_link_libraries(quorvane_${name}_screens PUBLIC quorvane_ui)
    if(A_LOGIC)
      target_link_libraries(quorvane_${name}_screens PUBLIC quorvane_${name})
    endif()
    target_link_libraries(quorvane_${name}_screens PUBLIC ${A_SCREENS_USES})
    target_link_libraries(quorvane_app PRIVATE quorvane_${name}_screens)
  endif()
endfunction()
