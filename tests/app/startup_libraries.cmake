# Starts the program on a copy of the template as a user does, shown offscreen and ended after
# its first paint, and fails when the start-up loaded a library that only a rarely used
# feature needs: those come with the feature, so that every start stays quick and small.
#   cmake -DPROGRAM=<zachet> -DSOURCE_DIR=<source> -DWORK=<scratch> -P startup_libraries.cmake
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE_DIR}/data/template/" DESTINATION "${WORK}/data")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen ZACHET_EXIT_AFTER_SHOW=1
            LD_DEBUG=files "LD_DEBUG_OUTPUT=${WORK}/loaded" "${PROGRAM}" --data "${WORK}/data"
    RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the program ended with ${result}")
endif()
file(GLOB logs "${WORK}/loaded.*")
if(NOT logs)
    message(FATAL_ERROR "the dynamic loader wrote no list of loaded files")
endif()
set(loaded "")
foreach(log ${logs})
    file(READ "${log}" text)
    string(APPEND loaded "${text}")
endforeach()
string(FIND "${loaded}" "libQt6Widgets.so" widgets)
if(widgets EQUAL -1)
    message(FATAL_ERROR "the list of loaded files does not name Qt Widgets: not a loader log")
endif()
foreach(library libQt6Multimedia libQt6PrintSupport libQt6Charts libQt6HttpServer zachet_audio
                zachet_print zachet_charts zachet_scan zachet_class_server zachet_qr libopencv
                libpoppler libqrencode)
    string(FIND "${loaded}" "${library}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the start-up loaded ${library}")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
