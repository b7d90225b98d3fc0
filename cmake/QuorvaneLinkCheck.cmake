# quorvane_check_links([ALLOW <from>><to> …]): run once every target is defined.
#
# Libraries point one way: the configure step fails on a cycle between the
# project's own libraries (quorvane_*), or when a logic library reaches
# Qt Widgets, Qt WebEngine or GStreamer, directly or through what it links.
# Static libraries tolerate cycles and a stray widget include links fine, so
# neither would show up otherwise until the layering had already decayed.
#
# A library counts as UI (and may link widgets) when it is a *_screens
# library or listed in QUORVANE_UI_LIBRARIES. ALLOW names edges the cycle
# search skips, with a warning, while a cycle is being taken apart.

set(QUORVANE_UI_LIBRARIES
  quorvane_ui          # the kit, the router and the window
  quorvane_controls    # controls shared by several areas' screens
  quorvane_route_passes
  quorvane_root        # the shell with every screen registered
  quorvane_app         # the application library
  quorvane_rtc_gst     # the GStreamer backend
  quorvane_web         # the web view host
  quorvane_web_engine  # the QtWebEngine module it loads
  quorvane_gstkit      # what the GStreamer backends share
  quorvane_media_gst   # the GStreamer player
  quorvane_gst_backends # the module that carries both backends
)
set(QUORVANE_FORBIDDEN_IN_LOGIC "^Qt6?::(Widgets|WebEngine)|QUORVANE_GST|[Gg][Ss][Tt][Rr][Ee][Aa][Mm][Ee][Rr]")

# Every library target defined under dir, recursively.
function(_quorvane_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _quorvane_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# What a target links, public and private, as plain names.
function(_quorvane_link_items target out)
  set(items)
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  get_target_property(imported ${target} IMPORTED)
  if(NOT imported)
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND items ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND items ${interface})
  endif()
  set(result)
  foreach(item IN LISTS items)
    if(item MATCHES "^::@")
      continue()
    endif()
    if(item MATCHES "^\\$<LINK_ONLY:([^$<>]+)>$")
      set(item ${CMAKE_MATCH_1})
    elseif(item MATCHES "\\$<")
      continue()
    endif()
    list(APPEND result ${item})
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Depth-first walk over the project's libraries; reports each cycle once.
function(_quorvane_visit target stack)
  list(APPEND stack ${target})
  set_property(GLOBAL PROPERTY _QUORVANE_STATE_${target} active)
  _quorvane_link_items(${target} items)
  foreach(item IN LISTS items)
    if(NOT item IN_LIST _quorvane_own OR "${target}>${item}" IN_LIST _quorvane_allow)
      continue()
    endif()
    get_property(state GLOBAL PROPERTY _QUORVANE_STATE_${item})
    if(state STREQUAL "active")
      list(FIND stack ${item} at)
      list(SUBLIST stack ${at} -1 cycle)
      list(APPEND cycle ${item})
      list(JOIN cycle " -> " text)
      message(SEND_ERROR "Library cycle: ${text}")
    elseif(NOT state STREQUAL "done")
      _quorvane_visit(${item} "${stack}")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY _QUORVANE_STATE_${target} done)
endfunction()

# The first forbidden library a logic library reaches, with the way there.
function(_quorvane_forbidden_path start out)
  set(queue ${start})
  set(seen ${start})
  string(MAKE_C_IDENTIFIER "${start}" key)
  set(from_${key} "")
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current})
      continue()
    endif()
    _quorvane_link_items(${current} items)
    foreach(item IN LISTS items)
      if(item IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${item})
      string(MAKE_C_IDENTIFIER "${item}" key)
      set(from_${key} ${current})
      if(item MATCHES "${QUORVANE_FORBIDDEN_IN_LOGIC}")
        set(path ${item})
        set(step ${current})
        while(step)
          list(PREPEND path ${step})
          string(MAKE_C_IDENTIFIER "${step}" key)
          set(step ${from_${key}})
        endwhile()
        list(JOIN path " -> " text)
        set(${out} "${text}" PARENT_SCOPE)
        return()
      endif()
      list(APPEND queue ${item})
    endforeach()
  endwhile()
  set(${out} "" PARENT_SCOPE)
endfunction()

function(quorvane_check_links)
  cmake_parse_arguments(C "" "" "ALLOW" ${ARGN})
  set(_quorvane_allow ${C_ALLOW})
  _quorvane_collect_targets(${PROJECT_SOURCE_DIR} all)
  set(_quorvane_own)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    if(target MATCHES "^quorvane_" AND type MATCHES "LIBRARY$")
      list(APPEND _quorvane_own ${target})
    endif()
  endforeach()
  foreach(edge IN LISTS _quorvane_allow)
    message(WARNING "Library link check: the edge ${edge} is still allowed")
  endforeach()

  foreach(target IN LISTS _quorvane_own)
    get_property(state GLOBAL PROPERTY _QUORVANE_STATE_${target})
    if(NOT state)
      _quorvane_visit(${target} "")
    endif()
  endforeach()

  foreach(target IN LISTS _quorvane_own)
    if(target MATCHES "_screens$" OR target IN_LIST QUORVANE_UI_LIBRARIES)
      continue()
    endif()
    _quorvane_forbidden_path(${target} path)
    if(path)
      message(SEND_ERROR "Logic library ${target} links a UI or media library: ${path}")
    endif()
  endforeach()
endfunction()
