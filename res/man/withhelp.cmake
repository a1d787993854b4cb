# Fills a manual page's source with the program's own --help, so that the
# options, pages, fields, labels and exit statuses are written down once, in
# the program:
#   cmake -DPROGRAM=... -DSOURCE=page.1.scd -DOUTPUT=page.1.scd -P withhelp.cmake
# Every line of @HELP@ in SOURCE becomes the help text, in a literal block.
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR help STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} --help answered ${status}")
endif()
# scdoc reads a backslash as an escape even in a literal block.
string(REPLACE "\\" "\\\\" help "${help}")
string(REGEX REPLACE "\n$" "" help "${help}")
file(READ ${SOURCE} page)
string(REPLACE "@HELP@" "```\n${help}\n```" page "${page}")
file(WRITE ${OUTPUT} "${page}")
