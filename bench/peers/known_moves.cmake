# cmake -DPEER=program -DROOT=repository -P known_moves.cmake: runs the peer on every map of the table below
# and compares what it prints with the answer written out there; a refused map must end with status 2.
# The moves are those of the sample maps and of tests/data/large/known-moves.txt, found by the program's
# own plain search, and for data/format-rules.txt those of trovanka-cesta, checked by hand: a line ended
# by LF alone, a short line whose padding is the only way down, a long line cut to the width with goals
# past it, and goals after a byte 26 that ends the data. Read wrongly, each of them gives no route or
# fewer moves.
set(cases
  "bench/peers/data/format-rules.txt|moves 7"
  "tests/data/mapa-mala.txt|moves 6"
  "tests/data/mapa-mala-lf.txt|moves 6"
  "tests/data/mapa-obdelnik.txt|moves 9"
  "tests/data/mapa-otevrena.txt|moves 16"
  "tests/data/mapa-okruh.txt|moves 57"
  "tests/data/mapa-klikata.txt|moves 155"
  "tests/data/mapa-prekazky.txt|moves 22"
  "tests/data/mapa-bez-cesty.txt|no route"
  "tests/data/search/bez-startu.txt|no start"
  "tests/data/search/prilis-siroka.txt|refused"
  "tests/data/large/random-15-110x176-a.txt|moves 18"
  "tests/data/large/random-15-176x110.txt|moves 18"
  "tests/data/large/random-25-200x140-3-goals.txt|moves 16"
  "tests/data/large/random-35-255x255-2-goals.txt|moves 24"
  "tests/data/large/random-45-150x230.txt|moves 22"
  "tests/data/large/random-60-120x120.txt|moves 16"
  "tests/data/large/random-05-255x100-3-goals.txt|moves 13"
  "tests/data/large/thick-wall-255x200.txt|moves 48"
  "tests/data/large/serpentine-180x255.txt|moves 55"
  "tests/data/large/serpentine-wide-255x130.txt|moves 43"
  "tests/data/large/rooms-255x180.txt|moves 24"
  "tests/data/large/boxed-start-200x150.txt|no route"
  "tests/data/large/nearly-boxed-goal-255x255.txt|moves 16"
  "tests/data/large/diagonal-255x255.txt|moves 23"
  "tests/data/large/diagonal-200x100.txt|moves 14")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 map)
  list(GET parts 1 expected)
  execute_process(COMMAND "${PEER}" "${ROOT}/${map}" OUTPUT_VARIABLE out ERROR_QUIET RESULT_VARIABLE status)
  string(STRIP "${out}" out)
  if(expected STREQUAL "refused")
    set(ok FALSE)
    if(status EQUAL 2 AND out STREQUAL "")
      set(ok TRUE)
    endif()
  else()
    set(ok FALSE)
    if(out STREQUAL expected)
      set(ok TRUE)
    endif()
  endif()
  if(NOT ok)
    message(SEND_ERROR "${map}: expected \"${expected}\", got \"${out}\" (exit status ${status})")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
list(LENGTH cases total)
message(STATUS "${PEER}: ${failures} of ${total} maps wrong")
