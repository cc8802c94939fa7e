#ifndef FUZZ_FUZZSUPPORT_H
#define FUZZ_FUZZSUPPORT_H

// What the fuzz targets share: a scratch folder per process, file writing, the check that stops
// a run, and the seed-writing mode every target offers ("--seeds=DIR", a flag libFuzzer leaves to
// the target: the corpus starts from what the target's own generators write).
#include <cstdint>
#include <functional>
#include <string>

namespace fuzzsupport {

// A fresh folder under /tmp for this process, made on first use and removed at exit.
const std::string& scratchFolder(const char* name);

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// Stops the run with a message: libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* target, const std::string& what);

// When argv holds "--seeds=DIR", calls write(DIR) and ends the process with its answer (0 when
// it wrote the seeds). Call from LLVMFuzzerInitialize.
void writeSeedsIfAsked(int* argc, char*** argv, const std::function<bool(const std::string& dir)>& write);

// Writes one seed file named `name` into dir.
void writeSeed(const std::string& dir, const std::string& name, const std::string& bytes);

} // namespace fuzzsupport

#endif
