# korvel-cli scene mainmenu and korvel-cli lesson: the Main Menu page's scene and the lesson
# movie the program carries, as files, and the options they refuse.
set(MAINMENU_WORK ${CMAKE_CURRENT_BINARY_DIR}/cli_mainmenu)
file(MAKE_DIRECTORY ${MAINMENU_WORK})

# Always the 640 x 440 stage of version 8, whatever the player's size; the emblem named
# "ColorWheel" with its drop shadow at (92, 92), and the switch last of the links.
cli_test(mainmenu swf ARGS scene mainmenu --size 1200x900 --date 2024-01-01 --out ${MAINMENU_WORK}/menu.swf
  FIXTURE mainmenu_swf)
cli_test(mainmenu swf_content ARGS swfdump ${MAINMENU_WORK}/menu.swf NEEDS mainmenu_swf
  MATCH "^SWF version 8, stage 640 x 440 px \\(from 0,0\\), 12 fps, 1 frame\\(s\\)\n.*70 PlaceObject3 depth [0-9]+ character [0-9]+ name \"ColorWheel\" matrix \\[0\\.3[0-9]* 0 0 0\\.3[0-9]* 92 92\\] filters 1\n.*name \"#C1_0002\".*name \"#C3_0060_TH000\".*name \"#C1_0015\" matrix \\[1 0 0 1 175 400\\]")
# The picture at the player's size.
add_test(NAME cli.mainmenu.png
  COMMAND ${CMAKE_COMMAND} -DCLI=${KORVEL_CLI} -DOUT=${MAINMENU_WORK}/compact.png
          "-DARGS=scene|mainmenu|--size|400x300|--ctrl|--hide-on-startup|--base|3366CC|--out|${MAINMENU_WORK}/compact.png"
          -DWIDTH=00000190 -DHEIGHT=0000012c
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_png_check.cmake)
set_tests_properties(cli.mainmenu.png PROPERTIES LABELS "cli;workarea"
  ENVIRONMENT "XDG_RUNTIME_DIR=${KORVEL_CLI_RUNTIME}")

cli_failure(mainmenu bad_date scene mainmenu --date 2024-13-01 --out ${MAINMENU_WORK}/x.swf)
cli_failure(mainmenu bad_base scene mainmenu --base FFCC0G --out ${MAINMENU_WORK}/x.swf)
cli_failure(mainmenu bad_size scene mainmenu --size 0x0 --out ${MAINMENU_WORK}/x.swf)
cli_failure(mainmenu stray scene mainmenu --harmony TRI --out ${MAINMENU_WORK}/x.swf)
cli_failure(mainmenu bad_out scene mainmenu --out ${MAINMENU_WORK}/x.jpg)

# The lesson: its sections in order, and its harmony pages in the clip "Content".
cli_test(lesson swf ARGS lesson --out ${MAINMENU_WORK}/lesson.swf FIXTURE lesson_swf)
cli_test(lesson swf_content ARGS swfdump ${MAINMENU_WORK}/lesson.swf NEEDS lesson_swf
  MATCH "^SWF version 8, stage 640 x 440 px \\(from 0,0\\), 12 fps, 69 frame\\(s\\)\n.*FrameLabel \"Introduction\".*FrameLabel \"ColorWheel\".*FrameLabel \"Primaries\".*FrameLabel \"ShadesTints\".*FrameLabel \"ColdWarm\".*FrameLabel \"Home\".*FrameLabel \"Analogous\".*name \"Content\".*FrameLabel \"ColorHarmonies\"")
cli_failure(lesson no_out lesson)
cli_failure(lesson stray lesson --out ${MAINMENU_WORK}/y.swf --size 10x10)
