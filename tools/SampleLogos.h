#pragma once

#include "bitmap/BitmapWriter.h"

#include <string>
#include <vector>

namespace tavirel {

// The sample Windows 95-like system of the demo drive: the three installed logos and a folder
// of logos in both formats, some animated. Every picture is drawn here.
struct SampleFile {
    std::string path; // relative, "/"-separated
    IndexedBitmap picture;
    bool readOnly;
};

std::vector<SampleFile> sampleSystem();
void writeSampleSystem(const std::string& folder);

} // namespace tavirel
