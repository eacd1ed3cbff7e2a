# Runs parsurf once and checks its exit code, its output streams and the
# picture it writes. Called by CTest with:
#   PARSURF        the executable
#   ARGS           its arguments, separated by "|" (an empty one is kept)
#   EXPECT_EXIT    the exit code
#   CHECK_STDOUT   ON to compare stdout with EXPECT_STDOUT, whose "|" are line ends
#   CHECK_STDERR   ON to compare stderr (without its last line end) with EXPECT_STDERR
#   STDERR_HAS     a text stderr must contain, optional
#   OUTPUT         a picture the run must write (removed first), optional
#   GOLDEN         a file OUTPUT must equal byte for byte, optional
#   NO_OUTPUT      a picture the run must not write (removed first), optional
cmake_minimum_required(VERSION 3.25)

foreach(picture IN ITEMS "${OUTPUT}" "${NO_OUTPUT}")
  if(picture)
    file(REMOVE "${picture}")
  endif()
endforeach()

# Bracket arguments keep every text as typed, an empty one included.
string(REPLACE "|" ";" arg_list "${ARGS}")
set(command "execute_process(COMMAND [==[${PARSURF}]==]")
foreach(arg IN LISTS arg_list)
  string(APPEND command " [==[${arg}]==]")
endforeach()
string(APPEND command " RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err)")
cmake_language(EVAL CODE "${command}")

set(failures "")
if(NOT exit_code STREQUAL EXPECT_EXIT)
  string(APPEND failures "exit code ${exit_code}, expected ${EXPECT_EXIT}\n")
endif()
if(CHECK_STDOUT)
  string(REPLACE "|" "\n" expected_out "${EXPECT_STDOUT}")
  if(NOT out STREQUAL expected_out)
    string(APPEND failures "stdout:\n${out}\nexpected:\n${expected_out}\n")
  endif()
endif()
if(CHECK_STDERR)
  string(REGEX REPLACE "\n$" "" err_line "${err}")
  if(NOT err_line STREQUAL EXPECT_STDERR)
    string(APPEND failures "stderr: '${err}', expected '${EXPECT_STDERR}'\n")
  endif()
endif()
if(STDERR_HAS)
  string(FIND "${err}" "${STDERR_HAS}" found)
  if(found EQUAL -1)
    string(APPEND failures "stderr: '${err}', expected it to contain '${STDERR_HAS}'\n")
  endif()
endif()
if(NO_OUTPUT AND EXISTS "${NO_OUTPUT}")
  string(APPEND failures "${NO_OUTPUT} was written\n")
endif()
if(OUTPUT)
  if(NOT EXISTS "${OUTPUT}")
    string(APPEND failures "no picture written to ${OUTPUT}\n")
  elseif(GOLDEN)
    file(SHA256 "${OUTPUT}" written)
    file(SHA256 "${GOLDEN}" expected)
    if(NOT written STREQUAL expected)
      string(APPEND failures "${OUTPUT} differs from ${GOLDEN}\n")
    endif()
  elseif(OUTPUT MATCHES "\\.png$")
    file(READ "${OUTPUT}" signature LIMIT 8 HEX)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
      string(APPEND failures "${OUTPUT} is not a PNG file\n")
    endif()
  endif()
endif()

if(failures)
  message(FATAL_ERROR "parsurf ${ARGS}\n${failures}")
endif()
