# Run by ctest once the end-to-end tests are discovered (TEST_INCLUDE_FILES).

# A second game in the same moment would count into the processor time these read.
set_tests_properties(
    RealWindow.WaitingAtTheIntroCostsLittleProcessorTime
    WholeGame.TwoGamesWithTheDetailsAndANewGameKeepTheTopTenFile
    PROPERTIES RUN_SERIAL TRUE)

# The sanitizers' runtime must be the first library loaded, so these run in the plain build only.
set_tests_properties(ClockStep.AnHourBackDuringTheTestLeavesEveryReactionTimeAsItWas
    PROPERTIES LABELS "e2e;faketime")
