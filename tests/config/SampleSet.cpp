/*
 * Reads sample table files from the fixture configuration directory as raw bytes, and writes every
 * table file that CResourceControl lists into a test's packaged tree, except for one skipped name.
 */
#include "SampleSet.h"

#include "Common/ResourceControl.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string SampleFile(const std::string& name)
{
    // Binary mode keeps CR LF and every other byte exactly as stored.
    std::ifstream in(std::string(CONFIG_FIXTURE_DIR) + "/configuration/" + name, std::ios::binary);
    if (!in) {
        throw std::runtime_error("no sample file " + name);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteSampleSet(const TempTables& tables, const std::string& skipped)
{
    for (const char* file : CResourceControl::tableFiles()) {
        if (file != skipped) {
            tables.writePackaged(file, SampleFile(file));
        }
    }
}
