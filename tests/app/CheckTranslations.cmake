# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DLUPDATE=... -DSOURCE_DIR=... -DTS_FILES=a.ts;b.ts -DWORK_DIR=... -P CheckTranslations.cmake
# Fails when lupdate, run over the sources into a copy of a .ts file, leaves a message
# untranslated (new in the sources) or marks one as gone from them.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(failed)
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name ${ts} NAME)
  set(copy ${WORK_DIR}/${name})
  file(COPY_FILE ${ts} ${copy})
  execute_process(COMMAND ${LUPDATE} -silent -locations none ${SOURCE_DIR} -ts ${copy}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}")
  endif()
  file(READ ${copy} text)
  string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*<translation type=\"(unfinished|vanished|obsolete)\""
    stale "${text}")
  foreach(entry IN LISTS stale)
    string(REGEX REPLACE "[ \n]+" " " entry "${entry}")
    list(APPEND failed "${name}: ${entry}")
  endforeach()
endforeach()
if(failed)
  list(JOIN failed "\n" failed)
  message(FATAL_ERROR "Translations out of step with the sources (run the update_translations "
    "target, then translate):\n${failed}")
endif()
