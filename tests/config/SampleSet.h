#ifndef TESTS_CONFIG_SAMPLESET_H
#define TESTS_CONFIG_SAMPLESET_H

#include "TempTables.h"

#include <string>

// The bytes of a file of the sample table set (tests/fixtures/config/configuration).
std::string SampleFile(const std::string& name);

// Writes every file of the sample set into the packaged tree of tables, but for skipped.
void WriteSampleSet(const TempTables& tables, const std::string& skipped = std::string());

#endif
