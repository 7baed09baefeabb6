# korvel-cli scene variations|blender|advanced: the pages' own scenes built from their
# settings, their colours as JSON, and what the command refuses.
set(PAGES_WORK ${CMAKE_CURRENT_BINARY_DIR}/cli_pages)
file(MAKE_DIRECTORY ${PAGES_WORK})

# Two steps of a blend are exactly its ends; the base colour is the active start.
cli_test(pages blender_json ARGS scene blender --base 00FF00 --set Blender_BlendSteps=2 --set "Blender_EndColor=#0000FF" --json
  MATCH "^{\n    \"colors\": \\[\n        \"00FF00\",\n        \"0000FF\"\n    \\]\n}\n$")
# Two segments of one ring on the scientific wheel: the base and its complement.
cli_test(pages advanced_json ARGS scene advanced --base FF0000 --set AdvancedWheel_Segments=2
  --set AdvancedWheel_VariationRings=1 --set ArtisticWheel=0 --json
  MATCH "^{\n    \"colors\": \\[\n        \"FF0000\",\n        \"00FFFF\"\n    \\]\n}\n$")
# One source and two steps: the source row, then a row per step.
cli_test(pages variations_json ARGS scene variations --set "Variations_BaseColors=#CC2211" --set Variations_VariationSteps=2 --json
  MATCH "^{\n    \"colors\": \\[\n        \"CC2211\",\n        \"[0-9A-F]+\",\n        \"[0-9A-F]+\"\n    \\]\n}\n$")

# As Save Image writes them: version 5 movies without clips or scripts.
foreach(kind variations blender advanced)
  cli_test(pages ${kind}_swf ARGS scene ${kind} --base 3366CC --out ${PAGES_WORK}/${kind}.swf FIXTURE pages_${kind})
  cli_test(pages ${kind}_swf_content ARGS swfdump ${PAGES_WORK}/${kind}.swf NEEDS pages_${kind}
    MATCH "^SWF version 5, stage [0-9]+ x [0-9]+ px \\(from 0,0\\), 12 fps, 1 frame\\(s\\)\n9 SetBackgroundColor #FFFFFF\n")
  add_test(NAME cli.pages.${kind}_png
    COMMAND ${CMAKE_COMMAND} -DCLI=${KORVEL_CLI} -DOUT=${PAGES_WORK}/${kind}.png
            "-DARGS=scene|${kind}|--base|E04020|--size|500x300|--out|${PAGES_WORK}/${kind}.png"
            -DWIDTH=000001f4 -DHEIGHT=0000012c
            -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_png_check.cmake)
  set_tests_properties(cli.pages.${kind}_png PROPERTIES LABELS "cli;workarea"
    ENVIRONMENT "XDG_RUNTIME_DIR=${KORVEL_CLI_RUNTIME}")
endforeach()
cli_failure(pages unknown_setting scene blender --set Blender_Colour=3 --json)
cli_failure(pages bad_number scene advanced --set AdvancedWheel_Segments=many --json)
cli_failure(pages bad_colour scene blender --set "Blender_StartColor=#12345G" --json)
cli_failure(pages bad_list scene variations --set "Variations_BaseColors=#FF0000,red" --json)
cli_failure(pages no_out scene variations)
cli_failure(pages bad_out scene variations --out ${PAGES_WORK}/x.gif)
cli_failure(pages bad_set scene variations --set Variations_VariationSteps --json)
