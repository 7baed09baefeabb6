# korvel-cli contrast and scene combinations: the published contrast figures, the page's
# table of a palette file as a movie and as the player's picture, and what they refuse.
set(COMBINATIONS_WORK ${CMAKE_CURRENT_BINARY_DIR}/cli_combinations)
file(MAKE_DIRECTORY ${COMBINATIONS_WORK})
set(COMBINATIONS_PALETTE ${CMAKE_CURRENT_SOURCE_DIR}/data/combinations.kvfc)

# #777 on white: 4.48:1, under AA for body text, enough for large text; APCA Lc 71.1.
cli_test(contrast json ARGS contrast 777 "#FFFFFF" --json
  MATCH "^\\{\"wcag\":4\\.4781,\"apcaLc\":71\\.1111,\"aa\":false,\"aaLarge\":true,\"aaa\":false\\}\n$")
# Light text on a dark background: APCA's sign turns negative.
cli_test(contrast json_reverse ARGS contrast fff 888 --json MATCH "\"apcaLc\":-68\\.5415,")
cli_test(contrast text ARGS contrast 000 fff MATCH "WCAG        21\\.00:1\nAPCA        Lc 106\\.0\nAA          yes")
cli_failure(contrast bad_colour contrast 12345g fff)
cli_failure(contrast missing_background contrast 777)

# The seven-colour palette (index 0), written as Save Image writes it: version 5, no clips;
# 28 squares (the diagonal and right of it) and 21 discs placed, each colour's square and
# disc defined once: 7 + 6 shapes, 49 placements, nothing else.
cli_test(combinations swf ARGS scene combinations --palette ${COMBINATIONS_PALETTE} --index 1
  --out ${COMBINATIONS_WORK}/seven.swf FIXTURE combinations_seven)
cli_test(combinations swf_content ARGS swfdump ${COMBINATIONS_WORK}/seven.swf NEEDS combinations_seven
  MATCH "^SWF version 5, stage 1000 x 1000 px \\(from 0,0\\), 12 fps, 1 frame\\(s\\)\n9 SetBackgroundColor #FFFFFF\n2 DefineShape id 1 (.|\n)*2 DefineShape id 13 [^\n]*\n26 PlaceObject2 depth 49 character 13 [^\n]*\n1 ShowFrame\n0 End\n$")
# The largest table with marks, as the player shows it.
add_test(NAME cli.combinations.png
  COMMAND ${CMAKE_COMMAND} -DCLI=${KORVEL_CLI} -DOUT=${COMBINATIONS_WORK}/thirty.png
          "-DARGS=scene|combinations|--palette|${COMBINATIONS_PALETTE}|--index|2|--set|Combinations_Reversed=1|--set|Combinations_MaxItems=24|--set|Combinations_MarkFailingAA=1|--size|400x300|--out|${COMBINATIONS_WORK}/thirty.png"
          -DWIDTH=00000190 -DHEIGHT=0000012c
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_png_check.cmake)
set_tests_properties(cli.combinations.png PROPERTIES LABELS "cli;workarea"
  ENVIRONMENT "XDG_RUNTIME_DIR=${KORVEL_CLI_RUNTIME}")

cli_failure(combinations no_palette scene combinations --out ${COMBINATIONS_WORK}/x.swf)
cli_failure(combinations missing_palette scene combinations --palette ${COMBINATIONS_WORK}/none.kvfc
  --out ${COMBINATIONS_WORK}/x.swf)
cli_failure(combinations bad_index scene combinations --palette ${COMBINATIONS_PALETTE} --index 3
  --out ${COMBINATIONS_WORK}/x.swf)
cli_failure(combinations bad_set scene combinations --palette ${COMBINATIONS_PALETTE} --set Reversed
  --out ${COMBINATIONS_WORK}/x.swf)
