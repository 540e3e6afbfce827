#pragma once

#include <functional>
#include <string>

namespace sormilot {

// Runs the program and gives its exit status: what `program` returns, 0 when the user quits,
// and 1 when it throws, after one line about why through `report`. An error that nothing else
// caught ends the program this way too, instead of without a word.
int runToExitStatus(const std::function<int()>& program,
                    const std::function<void(const std::string&)>& report);

}  // namespace sormilot
