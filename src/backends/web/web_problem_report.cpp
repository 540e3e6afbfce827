/*
 * Hands each problem line to the page, prefixed with the program's name.
 */
#include "backends/web/web_problem_report.h"

#include "backends/web/web_page.h"

namespace sormilot {

void WebProblemReport::report(const std::string& line) {
    sormilot_report_problem(("sormilot: " + line).c_str());
}

}  // namespace sormilot
