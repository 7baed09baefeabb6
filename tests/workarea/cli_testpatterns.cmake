# The Color Formulae and Test Patterns pages from the command line, the shipped templates
# kept in step with their generator, and every shipped template (and a recoloured copy)
# played in Ruffle.
set(PATTERNS_WORK ${CMAKE_CURRENT_BINARY_DIR}/cli_patterns)
file(MAKE_DIRECTORY ${PATTERNS_WORK})
set(SHIPPED_PATTERNS ${KORVEL_CONFIG_SOURCE_DIR}/TestPatterns)

# The formula page's scene: the named formula's colours, and a movie file of version 5.
cli_test(formula scene_json ARGS scene formula --base FF0000 --set Formulae_FormulaID=Triad --set ArtisticWheel=0
  --json --out ${PATTERNS_WORK}/triad.swf FIXTURE formula_triad
  MATCH "\"color\": \"FF0000\",\n *\"title\": \"Base Color\"[^$]*\"color\": \"00FF00\",\n *\"title\": \"Triad 2\"[^$]*\"formula\": \"Triad\"")
cli_test(formula scene_file ARGS swfdump ${PATTERNS_WORK}/triad.swf NEEDS formula_triad
  MATCH "^SWF version 5, stage 1000 x 1000 px")
cli_failure(formula unknown_title scene formula --set Formulae_FormulaID=NoSuchFormula --out ${PATTERNS_WORK}/x.swf)

# A shipped template recoloured: a fixed colour where asked, links followed elsewhere.
cli_test(testpattern assign ARGS scene testpattern "${SHIPPED_PATTERNS}/Poster.swf" --preset night --base 3366CC
  --assign Sun=123456 --out ${PATTERNS_WORK}/poster.swf FIXTURE testpattern_poster
  MATCH "(^|\n)Sun: 123456\n")
cli_test(testpattern file ARGS swfdump ${PATTERNS_WORK}/poster.swf NEEDS testpattern_poster
  MATCH "^SWF version 7, stage 480 x [0-9]+ px")
cli_test(testpattern json ARGS scene testpattern "${SHIPPED_PATTERNS}/Business Card.swf" --json
  --out ${PATTERNS_WORK}/card.png MATCH "\"preset\": \"Navy & Gold\"")

# Templates made elsewhere are refused with their reason, never played half-read.
file(WRITE ${PATTERNS_WORK}/garbage.swf "FWS\ngarbage that only looks like a movie")
cli_failure(testpattern garbage scene testpattern ${PATTERNS_WORK}/garbage.swf --out ${PATTERNS_WORK}/y.swf)
cli_failure(testpattern missing scene testpattern ${PATTERNS_WORK}/missing.swf --out ${PATTERNS_WORK}/y.swf)
cli_test(testpattern version8_movie ARGS scene rings --out ${PATTERNS_WORK}/v8.swf FIXTURE testpattern_v8)
add_test(NAME cli.testpattern.version8
  COMMAND ${KORVEL_CLI} scene testpattern ${PATTERNS_WORK}/v8.swf --out ${PATTERNS_WORK}/y.swf)
set_tests_properties(cli.testpattern.version8 PROPERTIES LABELS "cli;workarea" FIXTURES_REQUIRED testpattern_v8
  ENVIRONMENT "XDG_RUNTIME_DIR=${KORVEL_CLI_RUNTIME}"
  PASS_REGULAR_EXPRESSION "Reason: This flash version is not supported" WILL_FAIL FALSE)
cli_failure(testpattern unknown_preset scene testpattern "${SHIPPED_PATTERNS}/Poster.swf" --preset Nope --out ${PATTERNS_WORK}/y.swf)
cli_failure(testpattern unknown_fill scene testpattern "${SHIPPED_PATTERNS}/Poster.swf" --assign Nope=FF0000 --out ${PATTERNS_WORK}/y.swf)

# The shipped templates are what korvel-templates draws.
add_test(NAME templates.up_to_date COMMAND $<TARGET_FILE:korvel-templates> --check ${SHIPPED_PATTERNS})
set_tests_properties(templates.up_to_date PROPERTIES LABELS "workarea")

if(NOT DEFINED KORVEL_RUFFLE_DIR)
  set(KORVEL_RUFFLE_DIR ${CMAKE_BINARY_DIR}/ruffle)
endif()
add_test(NAME ruffle.testpatterns
  COMMAND ${CMAKE_SOURCE_DIR}/tools/templates/ruffle-check.sh ${KORVEL_CLI} ${KORVEL_RUFFLE_DIR} ${SHIPPED_PATTERNS}
          ${PATTERNS_WORK}/ruffle)
set_tests_properties(ruffle.testpatterns PROPERTIES LABELS "ruffle" SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE
  ENVIRONMENT "XDG_RUNTIME_DIR=${KORVEL_CLI_RUNTIME}")
