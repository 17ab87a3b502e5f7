#pragma once

#include <string>

namespace benchsupport {

// A fresh folder below the temporary folder ($TMPDIR, else /tmp) named
// "quilmar-<name>-XXXXXX", removed when the benchmark program ends.
std::string scratchFolder(const std::string& name);

// The generator's sample data (theme, fonts, demo world), written once per run
// into a scratch folder; its path.
const std::string& sampleRoot();

// Removes every scratch folder made so far (the program's end does it).
void removeScratch();

}  // namespace benchsupport
