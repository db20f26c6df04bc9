# Installs the build into a scratch prefix and starts the installed program as a new user
# would: from the home folder, with no system data folders to search, so that the data
# folder can only come from the template installed beside the program.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<scratch> -DSOURCE_DIR=<source> -DMODULES_DIR=<libdir>/zachet
#         -P install_layout.cmake
cmake_minimum_required(VERSION 3.21)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(file bin/zachet share/applications/zachet.desktop
             share/icons/hicolor/scalable/apps/zachet.svg share/zachet/template/danye.dat
             ${MODULES_DIR}/zachet_audio.so ${MODULES_DIR}/zachet_print.so
             ${MODULES_DIR}/zachet_charts.so ${MODULES_DIR}/zachet_scan.so
             ${MODULES_DIR}/zachet_class_server.so ${MODULES_DIR}/zachet_qr.so)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
file(READ "${PREFIX}/share/applications/zachet.desktop" entry)
foreach(line "Name=Зачёт" "Name[ru]=Зачёт" "Exec=zachet" "Icon=zachet" "Type=Application")
    string(FIND "\n${entry}" "\n${line}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the menu entry lacks ${line}")
    endif()
endforeach()

set(home "${PREFIX}/home")
file(MAKE_DIRECTORY "${home}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${home}" "XDG_DATA_HOME=${home}/.local/share"
            XDG_DATA_DIRS=/nonexistent ZACHET_DATA= QT_QPA_PLATFORM=offscreen
            ZACHET_EXIT_AFTER_SHOW=1 "${PREFIX}/bin/zachet"
    WORKING_DIRECTORY "${home}" RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the installed program ended with ${result}")
endif()
file(GLOB template RELATIVE "${SOURCE_DIR}/data/template" "${SOURCE_DIR}/data/template/*")
foreach(name ${template})
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files
                            "${SOURCE_DIR}/data/template/${name}"
                            "${home}/.local/share/Zachet/${name}" RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
        message(FATAL_ERROR "the user's data folder lacks the template's ${name}")
    endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
