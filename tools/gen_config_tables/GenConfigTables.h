#ifndef TOOLS_GEN_CONFIG_TABLES_GENCONFIGTABLES_H
#define TOOLS_GEN_CONFIG_TABLES_GENCONFIGTABLES_H

#include <map>
#include <string>

// The 29 table files at production-like sizes, made from the column manifest (file, key column,
// then name:kind columns): CR LF, Chinese texts, ids 1 to N. Equal seeds give equal bytes.
// File name -> bytes; empty when the manifest cannot be read.
std::map<std::string, std::string> GenerateConfigTables(const std::string& manifestPath, int scale, unsigned seed);

// Writes them into <folder>/configuration/; false on any write failure.
bool WriteConfigTables(const std::map<std::string, std::string>& files, const std::string& folder);

// The manifest of the source tree.
std::string DefaultManifestPath();

#endif
