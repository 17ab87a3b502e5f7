/*
 * Collects report lines in order. getReport returns a copy, so a dialog built from it keeps the
 * lines as they were at that moment.
 */
#pragma once

#include <string>
#include <vector>

namespace zun::tools::gui {

// Lines collected for a ReportDialog.
class Report {
public:
    void append(const std::string& text) { reportList.push_back(text); }
    std::vector<std::string> getReport() const { return reportList; }
    size_t size() const { return reportList.size(); }

private:
    std::vector<std::string> reportList;
};

}  // namespace zun::tools::gui
