# Fills the bash completion's source with the names the program itself
# gives, so that they are written down once, in its tables: the long options
# and the pages of its --help ("pages:" line), and the Risk Planner's keys as
# an unknown key's usage error lists them ("(keys: ...)"):
#   cmake -DPROGRAM=... -DSOURCE=qarncalc-cli.in -DOUTPUT=qarncalc-cli -P withpages.cmake
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT help MATCHES "\npages: ([a-z0-9 -]+)\n")
    message(FATAL_ERROR "${PROGRAM} --help answered ${status} without a pages: line")
endif()
set(PAGES "${CMAKE_MATCH_1}")
# Neither list separators nor brackets (which would hold one) in what is matched.
string(REGEX REPLACE "[][;]" " " words "${help}")
string(REGEX MATCHALL "[^a-z0-9-]--[a-z][a-z-]*" options "${words}")
list(TRANSFORM options REPLACE "^[^-]+" "")
list(REMOVE_DUPLICATES options)
list(SORT options)
list(JOIN options " " OPTIONS)
execute_process(COMMAND ${PROGRAM} risk unknown-key=1 OUTPUT_QUIET ERROR_VARIABLE usage)
if(NOT usage MATCHES "\\(keys: ([a-z0-9 -]+)\\)")
    message(FATAL_ERROR "${PROGRAM} risk unknown-key=1 listed no keys: ${usage}")
endif()
string(REGEX REPLACE "([a-z0-9-]+)" "\\1=" KEYS "${CMAKE_MATCH_1}")
configure_file(${SOURCE} ${OUTPUT} @ONLY)
