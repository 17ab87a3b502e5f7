// quilmar_sampledata <output-root>: writes the sample data below the root.
// Exit code 0 when everything was written, 1 when something failed, 2 on a
// wrong command line.

#include <iostream>

#include "SampleData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quilmar_sampledata <output-root>\n";
        return 2;
    }
    quilmar::sampledata::SampleData data(argv[1]);
    return data.writeAll() ? 0 : 1;
}
