# Fails when a program holds any symbol of the screen tools: vxutil has no
# screen, and a library that links one in (a message box, a tool, the
# program's exits) shows up here as one of these names.
#
#   cmake -DNM=nm -DBINARY=build/cli/vxutil -DMUST_HOLD=vx::cli::RunCommand
#         -P no_screen_symbols.cmake
#
# MUST_HOLD names a symbol the program is known to hold, so that a binary
# whose symbols cannot be read (stripped, or nm failing) cannot pass.
set(screen_symbols
    MessageBox FindUser DisplayUserList FatalExit FileErrorStop DrawFrame ConfirmOutput PrintAt)

foreach(required NM BINARY MUST_HOLD)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "no_screen_symbols.cmake needs -D${required}=...")
  endif()
endforeach()

execute_process(
  COMMAND "${NM}" -C "${BINARY}"
  OUTPUT_VARIABLE symbols
  ERROR_VARIABLE nm_errors
  RESULT_VARIABLE nm_status)
if(NOT nm_status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${BINARY}: ${nm_errors}")
endif()
string(FIND "${symbols}" "${MUST_HOLD}" held)
if(held EQUAL -1)
  message(FATAL_ERROR "${BINARY}: no ${MUST_HOLD} among its symbols; cannot check them")
endif()

string(REPLACE ";" "|" pattern "${screen_symbols}")
string(REPLACE "\n" ";" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "${pattern}")
    string(APPEND found "\n  ${line}")
  endif()
endforeach()
if(NOT found STREQUAL "")
  message(FATAL_ERROR "${BINARY} holds screen code:${found}")
endif()
message(STATUS "${BINARY}: no screen symbols")
